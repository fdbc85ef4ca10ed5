#pragma once
// The backend new controls get their peers from; null makes peerless controls.

class Backend;

void SetBackend(Backend* backend);
Backend* CurrentBackend();

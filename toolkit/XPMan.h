#pragma once
// Stands for the application manifest that asks Windows for themed common controls.
// It does nothing at run time; the Windows build's resources carry the manifest.

#include "Classes.h"

class TXPManifest : public TComponent {
public:
    using TComponent::TComponent;
};

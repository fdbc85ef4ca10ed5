#include "Classes.h"

#include "ExceptionSink.h"

#include <algorithm>

void CallEvent(const TNotifyEvent& event, TObject* sender)
{
    if (!event)
        return;
    try {
        event(sender);
    } catch (...) {
        ReportCurrentException();
    }
}

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.emplace_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    // A component freed by hand leaves its owner's list first.
    if (owner_) {
        auto& siblings = owner_->components_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const std::unique_ptr<TComponent>& c) { return c.get() == this; });
        if (it != siblings.end()) {
            it->release();
            siblings.erase(it);
        }
    }
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last->owner_ = nullptr;
        last.reset();
    }
}

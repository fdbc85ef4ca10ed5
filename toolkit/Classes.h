#pragma once
// The root classes: an object, a component that owns the components created with it,
// and the event type every control raises.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Runs an event handler if one is bound. An exception that escapes the handler ends
// only that handler: it goes to the exception sink and input processing goes on.
void CallEvent(const TNotifyEvent& event, TObject* sender);

class TComponent : public TObject {
public:
    // The owner, when given, takes the new component and frees it with itself.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

protected:
    // Frees the owned components, last created first. Windows call this before their
    // own peer goes, so child peers never outlive the parent's.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

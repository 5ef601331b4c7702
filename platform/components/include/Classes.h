#pragma once
// The object model of the widget layer: objects, components that own and
// destroy other components, and events as handlers bound to a form's methods.

#include "AnsiString.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

struct DesignValue;
struct TFormatSettings;

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// An event handler; it takes the object that raised the event. Empty while
// no handler is bound.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    // Adds the component to `Owner`'s components, which then owns and
    // destroys it. `Owner` may be null.
    explicit TComponent(TComponent* Owner);
    // Destroys the owned components in reverse order of creation, then
    // removes the component from its owner.
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    TComponent* FindComponent(const AnsiString& name) const;
    void DestroyComponents();

    // Applies one stored setting of a design to the component. Raises
    // "Property <name> does not exist" for a name it does not know.
    virtual void ReadSetting(const std::string& name, const DesignValue& value);
    // Called once every setting of the design has been applied.
    virtual void Loaded() {}
    // Called after the desktop's regional settings changed and the
    // application's format settings were replaced: a component that shows
    // text formatted with them redraws it. Forwards the call to the
    // components it owns.
    virtual void SettingsChanged();
    // Called when the local time changed without the clock advancing (a new
    // time zone): a component that shows the time redraws it. Forwards the
    // call to the components it owns.
    virtual void ClockChanged();

    // Sets the component that the design nests this one in. Only a control
    // uses it, to take its place inside another control; other components
    // ignore it.
    virtual void SetParentComponent(TComponent*) {}

    // Queries answered by the owner chain. Each component forwards them to
    // its owner; the form answers for its methods, the application for the
    // rest.

    // Shows a failure raised where an event was dispatched. Outside any
    // application (only in tests) the failure is written to stderr.
    virtual void HandleException(const std::exception& e);
    // Returns the published method `name` of the nearest form, as a handler;
    // empty where that form publishes none of that name.
    virtual TNotifyEvent MethodAddress(const std::string& name) const;
    // Returns the application's format settings; null outside any
    // application.
    virtual const TFormatSettings* FindFormatSettings() const;
    // Returns the screen's pixels per inch that forms scale to; 0 outside
    // any application.
    virtual int ScreenPixelsPerInch() const;
    // Called when a form owned by this component, directly or further down,
    // was closed. The application ends when its main form closes.
    virtual void FormClosed(TComponent& form);

    // Returns the format settings of the application at the top of the
    // owner chain. Raises EComponentError "<name> has no application" for a
    // component outside any.
    const TFormatSettings& FormatSettings() const;

protected:
    // Calls `handler` where the toolkit dispatched an event. An exception it
    // raises goes to HandleException() and never propagates into the
    // toolkit.
    void Dispatch(const TNotifyEvent& handler, TObject* sender);
    void ReportException(const std::exception& e);
    // Returns the method of the nearest form that a design's event setting
    // names. Raises "Invalid property value" where that form publishes none
    // of that name.
    TNotifyEvent BindMethod(const DesignValue& value) const;

private:
    TComponent* owner_;
    AnsiString name_;
    std::vector<TComponent*> components_;
};

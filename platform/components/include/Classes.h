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

// An event: a bound handler that takes the sender. Empty when unbound.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    // Joins the owner's components; the owner destroys it.
    explicit TComponent(TComponent* Owner);
    // Destroys what it owns, the last first, then leaves its owner.
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    TComponent* FindComponent(const AnsiString& name) const;
    void DestroyComponents();

    // Applies one stored setting of a design. An unknown name raises
    // "Property <name> does not exist".
    virtual void ReadSetting(const std::string& name, const DesignValue& value);
    // Called once the whole design is applied.
    virtual void Loaded() {}
    // The desktop's regional settings changed and the application's format
    // settings now hold the new ones: a component that shows a text made
    // with them shows it again. Passes the call on to what it owns.
    virtual void SettingsChanged();
    // The local time changed under the clock (a new zone): a component that
    // shows it shows it again. Passes the call on to what it owns.
    virtual void ClockChanged();

    // Where the design writes it: inside the component it is written in.
    // Only a control takes a place, inside another control.
    virtual void SetParentComponent(TComponent*) {}

    // What a component asks of its owner chain. Each passes the question on
    // to the owner; the form answers for its methods, the application for
    // the rest.

    // The exception display, at the place an event was dispatched; outside
    // any application (only in tests) the failure goes to stderr.
    virtual void HandleException(const std::exception& e);
    // The handler a design names, a method of the nearest form; empty where
    // it publishes none of that name.
    virtual TNotifyEvent MethodAddress(const std::string& name) const;
    // The application's format settings; null outside any application.
    virtual const TFormatSettings* FindFormatSettings() const;
    // The screen's pixels per inch that forms scale to; 0 where no
    // application tells.
    virtual int ScreenPixelsPerInch() const;
    // A form it owns, or one below, was closed: the application ends with
    // its main form.
    virtual void FormClosed(TComponent& form);

    // The format settings of the application at the top of the owner chain;
    // raises EComponentError "<name> has no application" for a component
    // outside any.
    const TFormatSettings& FormatSettings() const;

protected:
    // Calls a handler at the place the toolkit dispatched an event: a
    // failure goes to the exception display, never further.
    void Dispatch(const TNotifyEvent& handler, TObject* sender);
    void ReportException(const std::exception& e);
    // The handler that a design's event setting names; raises "Invalid
    // property value" where the nearest form publishes none of that name.
    TNotifyEvent BindMethod(const DesignValue& value) const;

private:
    TComponent* owner_;
    AnsiString name_;
    std::vector<TComponent*> components_;
};

#pragma once
// The object model of the widget layer: objects, components that own and
// destroy other components, and events as handlers bound to a form's methods.

#include "AnsiString.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

class TApplication;
class TForm;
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
    // settings hold them anew: a component that shows a text made with them
    // shows it again. Passes on to what it owns.
    virtual void SettingsChanged();
    // The local time changed under the clock (a new zone): a component that
    // shows it shows it anew. Passes on to what it owns.
    virtual void ClockChanged();

    // The application at the top of the owner chain, or null.
    TApplication* Application() const;
    // The format settings of that application; raises EComponentError
    // "<name> has no application" for a component outside any.
    const TFormatSettings& FormatSettings() const;

protected:
    // Calls a handler at the place the toolkit dispatched an event: a
    // failure goes to the application's exception display, never further.
    void Dispatch(const TNotifyEvent& handler, TObject* sender);
    void ReportException(const std::exception& e);
    // The handler that a design's event setting names, a method of the form
    // that owns this component (or of this form).
    TNotifyEvent BindMethod(const DesignValue& value) const;

private:
    TComponent* owner_;
    AnsiString name_;
    std::vector<TComponent*> components_;
};

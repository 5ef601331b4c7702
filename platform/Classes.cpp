/*
 * Keeps components in a tree of owners and uses it both ways. Downwards, an owner deletes what it
 * owns and passes on changes of settings and clock; upwards, a component finds its form's methods
 * and the application that displays its failures. Dispatch runs an event handler and hands what it
 * throws to ReportException.
 */
#include "Classes.h"

#include "Application.h"
#include "DesignValue.h"
#include "Errors.h"
#include "Forms.h"

#include <algorithm>
#include <cstdio>

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents() {
    // Takes from the back, so A, B, C go as C, B, A. The owner is cleared before the delete
    // because the child has already left the list and its destructor need not search it.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    for (TComponent* c : components_)
        if (c->name_ == name) return c;
    return nullptr;
}

void TComponent::SettingsChanged() {
    // Walks a copy, since a component added during a call could reallocate the list under the
    // loop; the new one is not told this time.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned) c->SettingsChanged();
}

void TComponent::ClockChanged() {
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned) c->ClockChanged();
}

void TComponent::ReadSetting(const std::string& name, const DesignValue&) {
    throw Exception(Format("Property %s does not exist", {AnsiString(name)}));
}

TApplication* TComponent::Application() const {
    // Begins with the component itself, so an application finds itself.
    for (const TComponent* c = this; c; c = c->owner_)
        if (auto* app = dynamic_cast<TApplication*>(const_cast<TComponent*>(c))) return app;
    return nullptr;
}

const TFormatSettings& TComponent::FormatSettings() const {
    if (TApplication* app = Application()) return app->FormatSettings();
    throw EComponentError(Format("%s has no application", {name_}));
}

void TComponent::Dispatch(const TNotifyEvent& handler, TObject* sender) {
    if (!handler) return;
    try {
        handler(sender);
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportException(Exception("Unknown failure"));
    }
}

void TComponent::ReportException(const std::exception& e) {
    try {
        if (TApplication* app = Application()) {
            app->HandleException(e);
            return;
        }
        // A component outside any application (only in tests) has no display.
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        // The display itself failed; nothing may unwind into the toolkit.
    }
}

TNotifyEvent TComponent::BindMethod(const DesignValue& value) const {
    const std::string& name = value.AsIdent();
    for (const TComponent* c = this; c; c = c->owner_)
        if (auto* form = dynamic_cast<const TForm*>(c)) {
            if (TNotifyEvent handler = form->MethodAddress(name)) return handler;
            // Only the nearest form is asked; a name it lacks raises below, even if a form further
            // up has it.
            break;
        }
    throw Exception("Invalid property value");
}

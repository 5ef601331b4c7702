/*
 * Keeps components in a tree of ownership: each joins its owner on construction, and an owner
 * deletes what it owns on destruction. Notices of changed settings or clock travel down the tree,
 * while questions and failures climb the owner chain until an override answers or the top gives a
 * default. Dispatch runs event handlers so that their exceptions end in HandleException.
 */
#include "Classes.h"

#include "DesignValue.h"
#include "Errors.h"

#include <algorithm>
#include <cstdio>

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // Finds nothing left where a derived destructor, such as TControl's, has already called it.
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // It is off the list already, so a null owner spares its destructor the search among
        // siblings.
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
    // Walks a copy, since a call that adds or removes a component would invalidate iterators into
    // components_.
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

void TComponent::HandleException(const std::exception& e) {
    if (owner_)
        owner_->HandleException(e);
    else
        std::fprintf(stderr, "%s\n", e.what());
}

TNotifyEvent TComponent::MethodAddress(const std::string& name) const {
    return owner_ ? owner_->MethodAddress(name) : TNotifyEvent();
}

const TFormatSettings* TComponent::FindFormatSettings() const {
    return owner_ ? owner_->FindFormatSettings() : nullptr;
}

int TComponent::ScreenPixelsPerInch() const {
    return owner_ ? owner_->ScreenPixelsPerInch() : 0;
}

void TComponent::FormClosed(TComponent& form) {
    if (owner_) owner_->FormClosed(form);
}

const TFormatSettings& TComponent::FormatSettings() const {
    if (const TFormatSettings* settings = FindFormatSettings()) return *settings;
    throw EComponentError(Format("%s has no application", {name_}));
}

void TComponent::Dispatch(const TNotifyEvent& handler, TObject* sender) {
    if (!handler) return;
    try {
        handler(sender);
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        // A thrown value outside std::exception has no what() to show, so a fixed message goes in
        // its place.
        ReportException(Exception("Unknown failure"));
    }
}

void TComponent::ReportException(const std::exception& e) {
    try {
        HandleException(e);
    } catch (...) {
        // The display itself failed; nothing may unwind into the toolkit.
    }
}

TNotifyEvent TComponent::BindMethod(const DesignValue& value) const {
    // An empty handler tests false, so a name nobody up the chain publishes raises below instead
    // of leaving the event silently unbound.
    if (TNotifyEvent handler = MethodAddress(value.AsIdent())) return handler;
    throw Exception("Invalid property value");
}

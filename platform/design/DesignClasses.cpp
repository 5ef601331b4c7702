/*
 * Fills the registry with a factory for each class a design may name, all made from one template.
 */
#include "DesignClasses.h"

#include "Controls.h"
#include "DateTimePicker.h"
#include "Design.h"
#include "MaskEdit.h"
#include "Timer.h"

namespace {

template <class T>
TComponent* Create(TComponent* owner) {
    return new T(owner);
}

}  // namespace

void RegisterDesignClasses() {
    // The initialiser runs at the first call only, so each form may call this freely.
    static const bool done = [] {
        RegisterClass("TLabel", Create<TLabel>);
        RegisterClass("TButton", Create<TButton>);
        RegisterClass("TEdit", Create<TEdit>);
        RegisterClass("TMaskEdit", Create<TMaskEdit>);
        RegisterClass("TDateTimePicker", Create<TDateTimePicker>);
        RegisterClass("TTimer", Create<TTimer>);
        return true;
    }();
    (void)done;
}

#pragma once
// The form: a top-level window whose controls and settings come from its
// design, loaded by the constructor, with events bound to the methods the
// derived class publishes by name.

#include "Controls.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class FormWidget;
class QMargins;
class QSize;

class TForm : public TControl {
public:
    struct PublishedMethod {
        std::string name;
        TNotifyEvent handler;
    };

    // Returns a method of the derived form, published under `name`. `self`
    // may be the object under construction: the handler runs only after it.
    template <class F>
    static PublishedMethod Method(const char* name, F* self, void (F::*method)(TObject*)) {
        return {name, [self, method](TObject* sender) { (self->*method)(sender); }};
    }

    // Loads the design of `className` (EResNotFound when there is none):
    // the window's settings, then each component in the stored order.
    TForm(TComponent* Owner, const std::string& className, std::vector<PublishedMethod> methods);
    ~TForm() override;

    // Runs OnCreate, once construction is complete; a failure goes to the
    // application's exception display and creation carries on.
    void AfterConstruction();

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    // Left, Top, Width and Height are the outer bounds, the frame included.
    int ClientWidth() const;
    int ClientHeight() const;

    int PixelsPerInch() const { return pixelsPerInch_; }
    int TextHeight() const { return textHeight_; }

    // Returns the handler published under `name`, or an empty one: a form
    // answers for its own methods alone, never asking its owner.
    TNotifyEvent MethodAddress(const std::string& name) const override;
    // Returns the component named `name`, of class T; raises
    // EComponentError when the design has none.
    template <class T>
    T* Find(const char* name) const {
        if (auto* c = dynamic_cast<T*>(FindComponent(name))) return c;
        FieldMissing(name);
    }

    // Returns the controls that take the focus, in tab order.
    std::vector<TControl*> TabOrderList() const;
    TControl* ActiveControl() const;

    void Show();
    void Close();

    void ReadSetting(const std::string& name, const DesignValue& value) override;
    void Loaded() override;

protected:
    void ApplyBounds() override;

private:
    friend class FormWidget;
    FormWidget* Window() const;
    [[noreturn]] static void FieldMissing(const char* name);
    void ApplyFont();
    void FitFrame();
    // The client size the design asks for inside `frame` (nullopt: one the
    // window system does not tell).
    QSize ClientSizeIn(const std::optional<QMargins>& frame) const;
    void Scale(int screenPixelsPerInch);

    std::vector<PublishedMethod> methods_;
    AnsiString caption_;
    TNotifyEvent onCreate_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    int fontHeight_ = -11;  // negative: character height in pixels
    AnsiString fontName_;
    // The client size last asked of the window system.
    int requestedWidth_ = 0, requestedHeight_ = 0;
};

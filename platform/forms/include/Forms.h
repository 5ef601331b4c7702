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

    // Creates the form from the design of `className`: applies the window's
    // settings, then creates each component in the stored order. Raises
    // EResNotFound where there is no such design.
    TForm(TComponent* Owner, const std::string& className, std::vector<PublishedMethod> methods);
    ~TForm() override;

    // Runs OnCreate once construction is complete. A failure in it is shown
    // by the application's HandleException(), and creation continues.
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
    // Returns the client size the design requests inside `frame`; nullopt
    // stands for a frame the window system does not report.
    QSize ClientSizeIn(const std::optional<QMargins>& frame) const;
    void Scale(int screenPixelsPerInch);

    std::vector<PublishedMethod> methods_;
    AnsiString caption_;
    TNotifyEvent onCreate_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    int fontHeight_ = -11;  // negative: character height in pixels
    AnsiString fontName_;
    // The client size last requested of the window system.
    int requestedWidth_ = 0, requestedHeight_ = 0;
};

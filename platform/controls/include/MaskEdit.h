#pragma once
// A text box with an optional edit mask. Without a mask it is a plain text
// box (any text, input methods included). With the mask "99" it has two digit
// positions: program writes and reads follow MaskWriteText / MaskReadText,
// the user overwrites the position at the caret with digits only.

#include "Controls.h"

class MaskLineEdit;

class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(TComponent* Owner);

    // "" (no mask) or "99"; other masks raise "Invalid property value".
    const AnsiString& EditMask() const { return editMask_; }
    void SetEditMask(const AnsiString& mask);
    bool IsMasked() const { return !editMask_.IsEmpty(); }

    AnsiString Text() const override;
    void SetText(const AnsiString& text) override;

    // A field for two digits stays wide enough to show them whole, with the
    // caret after them, however the density rounds.
    void ScaleEdges(int m, int d, int textHeight) override;
    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    friend class MaskLineEdit;
    MaskLineEdit* MaskEditor() const;
    // The user changed the field since the program last wrote it.
    void UserChanged() { changed_ = true; }
    // Escape: puts back what the program last wrote; false when nothing changed.
    bool Restore();

    AnsiString editMask_;
    AnsiString written_;  // the text shown by the last program write
    bool changed_ = false;
};

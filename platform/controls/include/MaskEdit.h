#pragma once
// TMaskEdit is a text box with an optional edit mask. Without a mask it is a
// plain text box (any text, input methods included). With the mask "99" it
// has two digit positions: the program's writes and reads follow
// MaskWriteText() and MaskReadText(), and the user can only overwrite the
// position at the caret with a digit.

#include "Controls.h"

class MaskLineEdit;

class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(TComponent* Owner);

    // Returns the mask: "" (no mask) or "99". SetEditMask() raises "Invalid
    // property value" for any other mask.
    const AnsiString& EditMask() const { return editMask_; }
    void SetEditMask(const AnsiString& mask);
    bool IsMasked() const { return !editMask_.IsEmpty(); }

    AnsiString Text() const override;
    void SetText(const AnsiString& text) override;

    // Scales as a TEdit does, but keeps a masked field wide enough to show
    // both digits whole with the caret after them, however the scaling
    // rounds.
    void ScaleEdges(int m, int d, int textHeight) override;
    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    friend class MaskLineEdit;
    MaskLineEdit* MaskEditor() const;
    // Records that the user changed the field since the program last
    // wrote it.
    void UserChanged() { changed_ = true; }
    // Restores the text of the program's last write, for the Escape key;
    // returns false, and does nothing, where the user changed nothing since.
    bool Restore();

    AnsiString editMask_;
    AnsiString written_;  // the text shown by the last program write
    bool changed_ = false;
};

#pragma once
// Typing through an entry picture such as "9999-XXX": "9" takes a digit or
// a blank, "X" any character, and every other character of the picture is
// a literal that the text carries at its place. The literal is put in when
// the typing passes it, so an empty field stays empty (a blank code is a
// value of its own) and a code typed up to a literal can still be finished
// by the field's own rule (Enter completing "1101" into "1101-000").

#include <QValidator>

namespace vn::framework {

class PictureValidator : public QValidator {
public:
    explicit PictureValidator(QString picture, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    const QString& picture() const { return m_picture; }

private:
    QString m_picture;
};

// The input as the picture takes it: literals put in where the typing
// passes them; false when a character does not fit its place or the
// input is longer than the picture.
bool fitPicture(const QString& picture, QString& input, int* pos = nullptr);

// Typing a number that is never negative through a number picture such as
// "999" or "99999.9999": at most as many digits before and after the point
// as the picture has places ("9"); no sign, no other character.
QValidator* unsignedNumberValidator(const QString& picture, QObject* parent);

} // namespace vn::framework

#pragma once
// Two pick forms of the entry fields, registered as framework screens:
//
// `lookphrase`: the grouped phrase list (main setting 106 "1"). Opened with
// (text, row, column, groups), groups being the field's own group, the
// common group and "COMMDATA" joined by "|"; it lists the phrases of those
// groups (every phrase when the phrase table has no group column
// `phmstno`) in phrasename order and returns the chosen phrasename with its
// full width, or "NOSHOW".
//
// `showphoto`: shows the picture of a path. Opened with (path, row, column,
// pphotostype); the user keeps that path or chooses another file; it
// returns the path, or "NOSHOW" when cancelled or when no path is left.
// Row, column and pphotostype are placement and kind hints it keeps.

#include "framework/picker.h"

class QLabel;
class QLineEdit;

namespace vn::framework {

class LookPhrase : public PickerForm {
    Q_OBJECT
public:
    explicit LookPhrase(FormEnv& env);
    // The groups pkeyvalue carries while the list is queried.
    static QString groupParameter(const QString& joined);

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;
};

class ShowPhoto : public StdForms {
    Q_OBJECT
public:
    explicit ShowPhoto(FormEnv& env);
    QLabel* image1() const { return m_image; }
    QLineEdit* text1() const { return m_path; }
    QString path() const;
    bool hasPicture() const;
    int pshowrow = 5;
    int pshowcol = 20;
    int pphotostype = 1;

    void setPath(const QString& path);
    // "選擇": another file through the file chooser; false when cancelled.
    bool choose();
    void confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLabel* m_image;
    QLineEdit* m_path;
};

} // namespace vn::framework

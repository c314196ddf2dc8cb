#pragma once
// Composite controls built from the entry, lookup and simple controls, kept
// for screens and screen scripts that place them: pairs and rows of boxes
// (`dbgetkey`, `db3getkey`, `dbfgetkey`, `dbwgetkey`), a slider with its
// value box (`getslider`), a picture stored in the record (`getphoto`) and
// the goods-loan tile (`gobj`, also known as `gobjs`).

#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"

#include <QDate>
#include <QFrame>
#include <functional>
#include <optional>

class QSlider;

namespace vn::framework {

// Stextbox1, Stextbox2 with Slabel1, Slabel2 ("說明").
class DbGetKey : public QWidget {
    Q_OBJECT
public:
    DbGetKey(const QString& name, QWidget* parent, int boxes = 2);
    STextBox* stextbox(int n) const { return m_boxes.value(n - 1); }   // from 1
    SLabel* slabel(int n) const { return m_labels.value(n - 1); }

private:
    QList<STextBox*> m_boxes;
    QList<SLabel*> m_labels;
};

// Stextbox1 to Stextbox3 with Slabel1 to Slabel3.
class Db3GetKey : public DbGetKey {
    Q_OBJECT
public:
    Db3GetKey(const QString& name, QWidget* parent) : DbGetKey(name, parent, 3) {}
};

// Bgetkey1, Bgetkey2 with Slabel1, Slabel2 ("說明").
class DbFGetKey : public QWidget {
    Q_OBJECT
public:
    DbFGetKey(const QString& name, QWidget* parent);
    BGetKey* bgetkey(int n) const { return m_keys.value(n - 1); }
    SLabel* slabel(int n) const { return m_labels.value(n - 1); }

private:
    QList<BGetKey*> m_keys;
    QList<SLabel*> m_labels;
};

// Stextbox1 to Stextbox7 (Stextbox3 hidden), Scmdbtn1 to Scmdbtn4 without
// captions and Slabel1.
class DbWGetKey : public QWidget {
    Q_OBJECT
public:
    DbWGetKey(const QString& name, QWidget* parent);
    STextBox* stextbox(int n) const { return m_boxes.value(n - 1); }
    SCmdBtn* scmdbtn(int n) const { return m_buttons.value(n - 1); }
    SLabel* slabel1() const { return m_label; }

private:
    QList<STextBox*> m_boxes;
    QList<SCmdBtn*> m_buttons;
    SLabel* m_label;
};

// A slider (Olecontrol1) whose value, while adding or editing, goes into
// the box of Getkey1 ("目前刻度") whenever it moves or changes.
class GetSlider : public QWidget {
    Q_OBJECT
public:
    GetSlider(const QString& name, QWidget* parent);
    QSlider* olecontrol1() const { return m_slider; }
    GetKey* getkey1() const { return m_value; }

private:
    void copyValue(int value);
    QSlider* m_slider;
    GetKey* m_value;
};

// A picture kept in the field pphofield of the current record of the
// selected cursor (the picture file's bytes, base64-encoded, so the record
// carries the picture itself). "新增" loads a BMP file chosen by the user,
// "修改" opens the picture in the desktop's program for it, "放大" does
// nothing. The buttons take input only while adding or editing.
class GetPhoto : public QWidget, public FormControl {
    Q_OBJECT
public:
    GetPhoto(const QString& name, QWidget* parent);
    QString pphofield = QStringLiteral("gphoto");
    QString pphobjname = QStringLiteral("form1.getphoto1.photokey");

    QLabel* photokey() const { return m_photo; }
    SCmdBtn* scmdbtn1() const { return m_add; }
    SCmdBtn* scmdbtn2() const { return m_edit; }
    SCmdBtn* scmdbtn3() const { return m_zoom; }
    SLabel* slabel1() const { return m_label; }

    // "新增": false outside adding and editing, when cancelled, when the
    // file is no readable picture or there is no current record.
    bool addPicture();
    // "修改": writes the picture to a file of its own and hands it to the
    // desktop; the file's path, or empty when there is no picture.
    QString editPicture();
    // "放大".
    void zoom() {}
    // The picture of the current record (null when there is none).
    QImage picture() const;

    void applyMode(int pcondflag) override;
    void refreshValue() override;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    QByteArray storedBytes() const;
    QLabel* m_photo;
    SCmdBtn* m_add;
    SCmdBtn* m_edit;
    SCmdBtn* m_zoom;
    SLabel* m_label;
};

// The goods-loan tile: one loanable goods item, free or on loan to a
// member. A click on a free item opens the loan form `borrowadd` with
// (goods number, member number), on a lent one the return form `retboradd`
// with (goods number, member number, loan document); each form answers the
// loan flag (false after a loan, true after a return) as its return value,
// and an answer that is no flag leaves it as it was. After a loan the tile
// reads it back through the reader it is given (the goods area knows where
// loans are kept); without a reader it keeps what it holds.
struct GoodsLoan {
    std::optional<QString> member;      // unset: not kept where the loan is read
    std::optional<QString> document;
    std::optional<QDate> due;
    std::optional<QString> goodsName;
    QString memberName;                 // of the tile's member after the read
};
// The loan of a goods item by its number given the member the tile holds;
// nullopt when the item is not found.
using GoodsLoanReader = std::function<std::optional<GoodsLoan>(store::Store& st, const QString& goodno, const QString& member)>;

class GObj : public QWidget, public FormControl {
    Q_OBJECT
public:
    GObj(StdForms& form, GoodsLoanReader readLoan, const QString& name = QStringLiteral("gobj1"), QWidget* parent = nullptr);

    QString pgoodno;
    QString pgoodname;
    QString pctmno;
    QString pctmname;
    QString ptradeno;
    QDate pbedate;
    QString prgb = QStringLiteral("255,255,255");
    bool pgstatus = false;   // true: free
    bool pshow = false;      // compact

    // The four boxes: goods number, goods name, member, due date.
    QLineEdit* box(int n) const { return m_boxes.value(n - 1); }
    QLabel* label(int n) const { return m_labels.value(n - 1); }
    QWidget* shape1() const { return m_shape; }
    bool isOpaque() const { return autoFillBackground(); }
    // Whether box n (with its label) is shown.
    bool shows(int n) const;

    void refresh();
    // The tile's click; false when the goods number is blank.
    bool click();

    void applyMode(int) override {}
    void refreshValue() override { refresh(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void readLoan();
    StdForms& m_form;
    GoodsLoanReader m_readLoan;
    QList<QLineEdit*> m_boxes;
    QList<QLabel*> m_labels;
    QWidget* m_shape;
};

// The same tile under the name of its server-mode twin.
using GObjs = GObj;

} // namespace vn::framework

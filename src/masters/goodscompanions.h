#pragma once
// The goods screen's companions: `editdesc` (a 詳細規格 description's
// text, answered on OK), `looksqty` ("分倉庫存查詢", the goods item's stock
// per warehouse) and `goodsn` ("貨品基本資料", the further fields of the
// goods screen's current row, written into that row's buffer on "離開" in
// add and edit mode, so the screen's save or undo decides).

#include "framework/stdforms.h"

class QPlainTextEdit;
class QLineEdit;

namespace vn::framework {
class ShowGrid;
}

namespace vn::masters {

class GoodsForm;

class EditDesc : public framework::StdForms {
    Q_OBJECT
public:
    explicit EditDesc(framework::FormEnv& env);
    QPlainTextEdit* text() const { return m_text; }
    void confirm();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QPlainTextEdit* m_text;
};

class LookSqty : public framework::StdForms {
    Q_OBJECT
public:
    explicit LookSqty(framework::FormEnv& env);
    framework::ShowGrid* grid() const { return m_grid; }
    store::Cursor* list() const;

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    framework::ShowGrid* m_grid;
};

class GoodsN : public framework::StdForms {
    Q_OBJECT
public:
    explicit GoodsN(framework::FormEnv& env);
    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    // "離開": in add and edit mode the fields go into the caller's row.
    void leave();
    // The phrase pick of a phrase field (also on a double-click on it);
    // only in add and edit mode.
    void phraseClick(const QString& name);
    // The calendar button beside the creation date; only in add and edit mode.
    void calendarClick();
    // "詳細規格": the second 詳細規格 description in `editdesc`, written
    // into the caller's row in add and edit mode.
    void detailClick();

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    GoodsForm* m_caller = nullptr;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QString> m_captions;
};

} // namespace vn::masters

#pragma once
// `seekgood`: the goods picker every goods code field opens. It lists
// `goods_sv` from the value it is opened with (all goods for a blank value),
// code, name with size, unit and stock on hand; the stock column is left out
// without the stock add-on (setting 5:155 "0"). It answers the chosen code
// at its full width, or "NOSHOW".

#include "framework/fielddisplay.h"
#include "framework/picker.h"

namespace vn::masters {

// The name column shows the trimmed name, one blank and the trimmed size
// (the size is the column `sizeColumn` of the same row).
class NameSizeDelegate : public framework::FieldDelegate {
public:
    NameSizeDelegate(QObject* parent, int sizeColumn) : FieldDelegate(parent), m_size(sizeColumn) {}
    QString shownText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_size;
};

class SeekGood : public framework::PickerForm {
    Q_OBJECT
public:
    explicit SeekGood(framework::FormEnv& env);

protected:
    store::Status openData() override;
};

} // namespace vn::masters

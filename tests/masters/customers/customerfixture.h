#pragma once
// The customer master over the masters fixture: automatic numbers with the
// prefix C, a working date, no "go on?" question after a save.

#include "masterfixture.h"

#include "core/settingpositions.h"
#include "masters/customerscreen.h"

namespace vn::test {

class CustomerScreenTest : public MasterTest {
protected:
    void SetUp() override
    {
        MasterTest::SetUp();
        if (IsSkipped())
            return;
        g._xtoday = QDate(2026, 12, 28);
        g.setmark("2", core::m2_362_ctmletter, "C");
        g.setmark("2", core::m2_361_ctmmode, "0");
        g.setmark(QString(), framework::m113_nocontinue, "1");
    }
    std::unique_ptr<masters::CtmForm> open(const QVariantList& args = {})
    {
        auto form = std::make_unique<masters::CtmForm>(*env);
        form->function = framework::MenuPosition{6, 1};
        EXPECT_TRUE(form->start(args));
        return form;
    }
    QStringList keys(const QString& table, const QString& ctmno)
    {
        return column("SELECT CAST(pkno AS TEXT) || ':' || CAST(CAST(line_no AS INTEGER) AS TEXT) FROM " + table
                          + " WHERE ctmno = :c ORDER BY line_no",
                      {{"c", ctmno}});
    }
};

} // namespace vn::test

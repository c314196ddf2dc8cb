#pragma once
// What the store's two Qt SQL drivers share: transactions run as plain
// statements, the features they offer, and which bound values are NULL.

#include <QSqlDriver>
#include <QVariant>

namespace vn::store {

class StatementDriver : public QSqlDriver {
public:
    using QSqlDriver::QSqlDriver;

    bool hasFeature(DriverFeature feature) const override;
    bool beginTransaction() override { return run("BEGIN"); }
    bool commitTransaction() override { return run("COMMIT"); }
    bool rollbackTransaction() override { return run("ROLLBACK"); }

    // A bound value that goes to the engine as NULL: none at all, or a null
    // text, byte string, date or time stamp.
    static bool isNullValue(const QVariant& value);

protected:
    // Runs one statement without values; false (and the error set) on failure.
    virtual bool run(const char* sql) = 0;
};

} // namespace vn::store

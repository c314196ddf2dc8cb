#pragma once
// The PostgreSQL client library, opened when a data folder on a server is
// first connected: an embedded folder never loads it (nor the Kerberos,
// LDAP and SASL libraries it brings).

#include "store/clibrary.h"

#include <libpq-fe.h>

namespace vn::store {

#define VN_PQ_FUNCTIONS(F)                                                                                             \
    F(PQcancel) F(PQclear) F(PQcmdStatus) F(PQcmdTuples) F(PQconnectdb) F(PQconnectdbParams) F(PQconsumeInput)         \
    F(PQenterPipelineMode) F(PQerrorMessage) F(PQexec) F(PQexecParams) F(PQexecPrepared) F(PQexitPipelineMode)         \
    F(PQfinish) F(PQfname) F(PQfreeCancel) F(PQfreemem) F(PQftype) F(PQgetCancel) F(PQgetResult) F(PQgetisnull)        \
    F(PQgetlength) F(PQgetvalue) F(PQisBusy) F(PQnfields) F(PQntuples) F(PQpipelineStatus) F(PQpipelineSync)           \
    F(PQprepare) F(PQresultErrorField) F(PQresultErrorMessage) F(PQresultStatus) F(PQsendQuery) F(PQsendQueryParams)   \
    F(PQsendQueryPrepared) F(PQsetClientEncoding) F(PQsetSingleRowMode) F(PQsocket) F(PQstatus)                        \
    F(PQtransactionStatus) F(PQunescapeBytea)

struct PqApi {
    VN_PQ_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

LazyCLibrary<PqApi>& pqLibrary();

// The functions once a connection was opened through pqLibrary().open().
inline const PqApi& pq() { return pqLibrary().opened(); }

} // namespace vn::store

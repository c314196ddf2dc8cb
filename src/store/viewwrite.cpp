#include "store/viewwrite.h"

#include "store/texts.h"

namespace vn::store {

QString baseColumn(const ViewField& f)
{
    const int dot = f.updateName.lastIndexOf(u'.');
    return dot < 0 ? f.name : f.updateName.mid(dot + 1);
}

Status pendingEditsStatus(bool english)
{
    return Status::fail(uiText(english, "資料尚未存檔,請先存檔或放棄", "There are unsaved changes; save or undo them first"));
}

Status noCurrentRecordStatus(bool english)
{
    return Status::fail(uiText(english, "沒有目前記錄", "There is no current record"));
}

} // namespace vn::store

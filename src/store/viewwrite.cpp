/*
 * Resolves a view field's write column and builds the bilingual refusals; only the update conflict
 * carries the conflict status.
 */
#include "store/viewwrite.h"

#include "store/texts.h"

namespace vn::store {

QString baseColumn(const ViewField& f)
{
    // "outp.tradeno" gives "tradeno"; without a dot the field's own name is used, whatever
    // updateName holds.
    const int dot = f.updateName.lastIndexOf(u'.');
    return dot < 0 ? f.name : f.updateName.mid(dot + 1);
}

Status pendingEditsStatus(bool english)
{
    return Status::fail(uiText(english, "資料尚未存檔,請先存檔或放棄", "There are unsaved changes; save or undo them first"));
}

Status updateConflictStatus(bool english)
{
    return Status::conflict(uiText(english, "資料已被其他使用者修改,無法存檔", "The data was changed by another user and cannot be saved"));
}

Status noCurrentRecordStatus(bool english)
{
    return Status::fail(uiText(english, "沒有目前記錄", "There is no current record"));
}

} // namespace vn::store

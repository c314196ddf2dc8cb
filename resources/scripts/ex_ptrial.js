// The trial balance as a spreadsheet list with its totals row (ptrial_e).
// The totals row sums columns 3 to 8 (before, in the period, closing; debit
// then credit): keep them there, and no other column of type S or T.
// Column: type,decimals,width,font,size,,caption,field
report.list([
    "C,0,0010,11,10,00,科目代號,itemno",
    "C,0,0030,11,10,00,科目名稱,itemname",
    "S,2,0014,11,10,00,期前借方,pricea",
    "S,2,0014,11,10,00,期前貸方,priceb",
    "S,2,0014,11,10,00,本期借方,pricea1",
    "S,2,0014,11,10,00,本期貸方,priceb1",
    "S,2,0014,11,10,00,借方餘額,tpricea",
    "S,2,0014,11,10,00,貸方餘額,tpriceb"
], "ptrial_e");

#include "CharsetHeader.h"

#include "Credits.h"
#include "RulePlaceholders.h"

namespace veltran {

namespace {

struct CharsetNames {
    std::u16string_view CodePage;
    std::u16string_view Charset;
};

CharsetNames NamesFor(EncodingId target) {
    switch (target) {
    case EncGb:
        return {u"936", u"GB2312"};
    case EncBig5:
        return {u"950", u"BIG5"};
    case EncUtf8:
        break;
    }
    return {u"65001", u"UTF-8"};
}

} // namespace

std::u16string CharsetHeader(EncodingId target, std::u16string_view generalDateText) {
    const CharsetNames names = NamesFor(target);
    std::u16string header;
    header.append(u"<%@ CODEPAGE=").append(names.CodePage).append(u" %>\r\n");
    header.append(u"<%Response.Charset=\"").append(names.Charset).append(u"\"%>\r\n");
    header.append(u"\r\n");
    header.append(u"<!-- (注释)此文件由 Veltran 1.3 生成于 ")
        .append(generalDateText)
        .append(u"，软件作者：")
        .append(AuthorCredit)
        .append(u" -->\r\n");
    return header;
}

bool PrepareCharsetHeader(RuleTable& rules, EncodingId target,
                          std::u16string_view generalDateText) {
    TextRule& slot1 = rules[0];
    if (slot1.Kind != Unset) {
        return false;
    }
    slot1.Kind = InsertHead;
    slot1.OldText = NoOldTextPlaceholder;
    slot1.NewText = CharsetHeader(target, generalDateText);
    return true;
}

} // namespace veltran

#include "DoubleByteSample.h"

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>
#include <string_view>
#include <vector>

namespace veltran {
namespace {

using test::Repeat;

// A company's "about us" page: ordinary Chinese prose of some 450 characters.
const std::u16string Prose =
    u"本公司成立于一九九八年，是一家专业从事网站建设、软件开发和网络服务的高新技术企业。"
    u"公司总部位于北京，在上海、广州、深圳等地设有分支机构，现有员工三百余人，其中技术人员"
    u"占百分之七十以上。多年来，我们始终坚持以客户为中心，以质量求生存，以创新求发展的经营"
    u"理念，为政府机关、大中型企业和各类社会组织提供了大量优质的信息化解决方案。"
    u"我们的主要业务包括门户网站的规划与建设、电子商务平台的开发、移动应用的设计与实现，"
    u"以及数据中心的运行维护。公司拥有一支经验丰富、作风严谨的技术队伍，能够根据客户的实际"
    u"需要，提供从需求分析、系统设计到开发测试、上线运行的全过程服务。"
    u"近年来，随着互联网技术的快速发展，公司不断加大研发投入，在云计算、大数据和人工智能等"
    u"领域取得了一系列成果，多项产品获得了国家有关部门颁发的证书。我们相信，只有不断学习、"
    u"勇于创新，才能在激烈的市场竞争中立于不败之地。欢迎社会各界朋友来电来函，我们将竭诚为"
    u"您服务。";

const std::u16string ShortProse = u"本公司成立于一九九八年，是一家专业从事网站建设、软件开发和"
                                  u"网络服务的高新技术企业。我们坚持以客户为中心。";

// The same kind of page in Japanese, and in Korean (in Hangul, and with hanja as older
// texts write it).
const std::string Japanese =
    "東京都に本社を置く当社は、一九九八年の設立以来、ウェブサイトの制作とソフトウェアの開発を"
    "中心に事業を進めてきました。お客様の声を大切にし、使いやすく分かりやすいサービスを提供"
    "することを目指しています。今後も新しい技術を取り入れながら、社員一人ひとりが成長できる"
    "会社であり続けたいと考えております。ご不明な点がございましたら、お気軽にお問い合わせ"
    "ください。";
const std::string Korean =
    "저희 회사는 천구백구십팔 년에 설립된 이후 웹사이트 제작과 소프트웨어 개발을 중심으로 "
    "사업을 해 왔습니다. 고객의 목소리를 소중히 여기며 쓰기 쉽고 이해하기 쉬운 서비스를 "
    "제공하는 것을 목표로 하고 있습니다. 앞으로도 새로운 기술을 받아들이면서 직원 한 사람 "
    "한 사람이 성장할 수 있는 회사가 되도록 노력하겠습니다. 궁금한 점이 있으시면 언제든지 "
    "문의해 주십시오.";
const std::string KoreanWithHanja =
    "當社는 一九九八年에 設立된 以後 웹사이트 製作과 소프트웨어 開發을 中心으로 事業을 "
    "展開해 왔습니다. 顧客의 목소리를 所重히 여기며 쓰기 쉽고 理解하기 쉬운 서비스를 "
    "提供하는 것을 目標로 하고 있습니다. 앞으로도 새로운 技術을 받아들이면서 職員 한 사람 "
    "한 사람이 成長할 수 있는 會社가 되도록 努力하겠습니다.";

std::string Gb(std::u16string_view text) {
    return EncodeContent(text, EncGb, ScriptStep::Unchanged);
}

std::string Big5(std::u16string_view text) {
    return EncodeContent(text, EncBig5, ScriptStep::ToTraditional);
}

// UTF-8 text in an encoding the converter does not write, through ICU's converter.
std::string Encoded(const char* encoding, std::string_view utf8) {
    std::string out(utf8.size() * 2 + 16, '\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_convert(encoding, "UTF-8", out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                     static_cast<int32_t>(utf8.size()), &error);
    EXPECT_TRUE(U_SUCCESS(error)) << encoding;
    out.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return out;
}

std::string Page(std::string_view text) {
    return "<html><head><title>about</title></head>\n<body>\n<p>" + std::string(text) +
           "</p>\n</body></html>\n";
}

std::string SampleOf(std::string_view content) {
    DoubleByteSample sample;
    sample.Add(content);
    return std::string(sample.Pairs());
}

struct ScreenCase {
    const char* name;
    std::string content;
    EncodingId source;
    bool plainChinese; // the screen passes it without asking ICU
    bool detected;     // ICU's detection takes it for another double-byte encoding
    FailureReason verdict;
};

// The screen may only shortcut a pass: whatever it passes, ICU's detection passes too, so
// the content check's verdict is the one ICU alone gives. Ordinary pages must take the
// shortcut, or the check costs the detector's time again.
TEST(DoubleByteSample, TheScreenPassesOnlyWhatTheDetectionPasses) {
    const FailureReason Pass = FailureReason::None;
    const FailureReason NotGb = FailureReason::NotGb2312;
    const FailureReason NotBig5 = FailureReason::NotBig5;
    const std::string eucJp = Page(Repeat(Encoded("EUC-JP", Japanese), 2));
    const std::string shiftJis = Page(Repeat(Encoded("Shift_JIS", Japanese), 2));
    const std::string chinese = EncodeContent(Prose, EncUtf8, ScriptStep::Unchanged);
    const std::string eucKr = Page(Repeat(Encoded("EUC-KR", Korean), 2));
    const std::vector<ScreenCase> cases{
        {"GB page", Page(Gb(Prose)), EncGb, true, false, Pass},
        {"BIG5 page", Page(Big5(Prose)), EncBig5, true, false, Pass},
        {"GB page twice over", Page(Repeat(Gb(Prose), 2)), EncGb, true, false, Pass},
        {"BIG5 page after 100 KB of markup",
         Repeat("<div class=\"nav\"><a href=\"/\">x</a></div>\n", 2500) + Page(Big5(Prose)),
         EncBig5, true, false, Pass},
        // Too few characters for the screen: the detection decides, and passes.
        {"short GB paragraph", Page(Gb(ShortProse)), EncGb, false, false, Pass},
        {"short BIG5 paragraph", Page(Big5(ShortProse)), EncBig5, false, false, Pass},
        {"BIG5 page named GB", Page(Big5(Prose)), EncGb, false, true, NotGb},
        {"GB page named BIG5", Page(Gb(Prose)), EncBig5, false, true, NotBig5},
        {"EUC-JP page named GB", eucJp, EncGb, false, true, NotGb},
        {"EUC-JP page named BIG5", eucJp, EncBig5, false, true, NotBig5},
        {"Shift_JIS page named GB", shiftJis, EncGb, false, true, NotGb},
        {"Shift_JIS page named BIG5", shiftJis, EncBig5, false, true, NotBig5},
        {"EUC-KR page named GB", eucKr, EncGb, false, true, NotGb},
        {"EUC-KR page named BIG5", eucKr, EncBig5, false, true, NotBig5},
        // Chinese characters in the rows of JIS and of KS X 1001's hanja: the detector's scores
        // for GB come close to the others', so the screen leaves them to it. (Hanja past row F7
        // fall in GB's user-defined area, which refuses the text first.)
        {"Chinese text in EUC-JP named GB", Page(Repeat(Encoded("EUC-JP", chinese), 2)), EncGb,
         false, true, NotGb},
        {"Chinese text in EUC-KR named GB", Page(Repeat(Encoded("EUC-KR", chinese), 2)), EncGb,
         false, false, NotGb},
        {"EUC-KR page with hanja named GB", Page(Repeat(Encoded("EUC-KR", KoreanWithHanja), 3)),
         EncGb, false, true, NotGb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sample = SampleOf(c.content);
        const bool plainChinese = PlainChineseOfPage(sample, c.source);
        const bool detected = DetectedAsAnotherEncoding(sample, c.source);
        EXPECT_EQ(plainChinese, c.plainChinese);
        EXPECT_EQ(detected, c.detected);
        EXPECT_FALSE(plainChinese && detected);
        EXPECT_EQ(CheckContent(c.content, c.source, EncUtf8), c.verdict);
    }
}

struct CommonCase {
    const char* name;
    std::string content;
    EncodingId source;
    bool common; // the frequencies pass it without asking ICU
};

// Common characters pass a page without ICU, whose detection takes lists of names for
// Korean; but Korean and Japanese text read in code page 936 gives characters nearly as
// common, and must still go to ICU.
TEST(DoubleByteSample, CommonCharactersPassOnlyChineseText) {
    const std::u16string names = u"张伟 王芳 李娜 刘洋 陈静 杨磊 赵敏 黄勇 周杰 吴强 徐丽 孙涛";
    const std::vector<CommonCase> cases{
        {"names as GB", Page(Gb(names)), EncGb, true},
        {"names as BIG5", Page(Big5(names)), EncBig5, true},
        {"prose as GB", Page(Gb(ShortProse)), EncGb, true},
        {"Korean named GB", Page(Encoded("EUC-KR", Korean)), EncGb, false},
        {"Korean with hanja named GB", Page(Encoded("EUC-KR", KoreanWithHanja)), EncGb, false},
        {"Japanese named GB", Page(Encoded("EUC-JP", Japanese)), EncGb, false},
        {"Japanese named BIG5", Page(Encoded("Shift_JIS", Japanese)), EncBig5, false},
        {"four characters decide nothing", Page(Gb(u"张伟王芳")), EncGb, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DoubleByteSample sample;
        sample.Add(c.content);
        EXPECT_EQ(CommonChineseOfPage(sample, c.source), c.common);
    }
}

} // namespace
} // namespace veltran

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <string>

#include "app/CAboutDlg.h"
#include "platform/skin/Skin.h"
#include "res/ResourceIds.h"
#include "support/UiTestSupport.h"

namespace {
// Catches the URLs the program asks the desktop to open, instead of starting a browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~UrlCatcher() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(AboutBox, ShowsTheProductAndOpensTheSiteFromItsLink) {
    UrlCatcher urls;
    CAboutDlg about;
    about.Create();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Coffer"));
    EXPECT_EQ(SkinObjectOf(&about), "aboutdialog");
    auto* link = about.GetDlgItemAs<QLabel>(IDC_LINK_SITE);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(SkinObjectOf(link), "linkstatic");

    QList<QLabel*> labels = about.findChildren<QLabel*>();
    const bool hasProductLine = std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QStringLiteral("Tillbook\u3000V1.0");
    });
    EXPECT_TRUE(hasProductLine);

    QTest::mouseClick(link, Qt::LeftButton);
    about.show();
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(urls.opened[0], QUrl(QString::fromLatin1(CAboutDlg::SiteUrl())));

    Click(about, IDOK);
    EXPECT_EQ(about.GetEndCode(), IDOK);
}

TEST(AboutBox, LooksRight) {
    dsLoadSkin("ControlSkin", 0);
    CAboutDlg about;
    about.Create();
    about.show();
    SaveScreenshot(&about, "about-box");
    ExpectTextsFit(&about);
    dsExitSkin();
}
// The About box says which book is open; a password written into the chosen URI never shows.
TEST(AboutBox, NamesTheOpenBook) {
    const struct {
        const char* chosen;
        const char* shown;
    } cases[] = {
        {"", "账本：data.mdb"},
        {"postgresql://family@nas:5432/tillbook", "账本：postgresql://family@nas:5432/tillbook"},
        {"postgresql://family:secret@nas/tillbook", "账本：postgresql://family@nas/tillbook"},
    };
    for (const auto& c : cases) {
        ::setenv("TILLBOOK_BOOK", c.chosen, 1);
        CAboutDlg about;
        about.Create();
        EXPECT_EQ(about.GetDlgItemText(IDC_STATIC_BOOK), c.shown);
        if (std::string(c.chosen).find("secret") != std::string::npos) {
            about.show();
            SaveScreenshot(&about, "about-box-server-book");
            ExpectTextsFit(&about);
        }
    }
    ::unsetenv("TILLBOOK_BOOK");
}
}  // namespace

#include "AboutBox_test.moc"

#include "settings/smtp_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/paths.h"
#include "settings/settings_test_support.h"
#include "support/temp_folder.h"

namespace dvx {
namespace {

class SmtpSettingsTest : public test::SettingsTest {
  protected:
    std::filesystem::path file() const { return paths.programFile("Smtp.dat"); }
};

TEST_F(SmtpSettingsTest, WithoutTheFileMailGoesToTheLocalServer) {
    SmtpLoad load = loadSmtpSettings(paths, "ops@example.com");
    EXPECT_FALSE(load.warning);
    EXPECT_EQ(load.settings.ServerUrl, "smtp://localhost:25");
    EXPECT_EQ(load.settings.Sender, "ops@example.com");

    const std::string sender = loadSmtpSettings(paths, "ops").settings.Sender;
    EXPECT_EQ(sender.rfind("dorvexia@", 0), 0u) << sender;
    EXPECT_GT(sender.size(), std::string("dorvexia@").size());
}

TEST_F(SmtpSettingsTest, SavedSettingsReadBack) {
    saveSmtpSettings(paths, {"smtps://mail.example.com:465", "alarm@example.com"});
    EXPECT_EQ(test::fileText(file()), "smtps://mail.example.com:465\r\nalarm@example.com\r\n");
    EXPECT_EQ(test::fileMode(file()), 0600u);
    const SmtpLoad load = loadSmtpSettings(paths, "ops");
    EXPECT_EQ(load.settings.ServerUrl, "smtps://mail.example.com:465");
    EXPECT_EQ(load.settings.Sender, "alarm@example.com");

    // An empty line takes its default.
    test::writeFile(file(), "\r\nalarm@example.com\r\n");
    EXPECT_EQ(loadSmtpSettings(paths, "ops").settings.ServerUrl, "smtp://localhost:25");
}

TEST_F(SmtpSettingsTest, OtherUrlsAndLineBreaksAreRefused) {
    saveSmtpSettings(paths, {"SMTP://mail.example.com", "a@example.com"});
    const std::string saved = test::fileText(file());
    const SmtpSettings refused[] = {{"http://mail.example.com", "a@example.com"},
                                    {"file:///etc/passwd", "a@example.com"},
                                    {"smtp://", "a@example.com"},
                                    {"smtp://mail.example.com\r\nX", "a@example.com"},
                                    {"smtp://mail.example.com", "a@example.com\r\nBcc: x@y"}};
    for (const SmtpSettings& settings : refused) {
        EXPECT_THROW(saveSmtpSettings(paths, settings), std::invalid_argument)
            << settings.ServerUrl;
    }
    EXPECT_EQ(test::fileText(file()), saved);

    // A hand-edited file cannot send mail anywhere but to a mail server.
    test::writeFile(file(), "file:///tmp/mail\r\na@example.com\r\n");
    const SmtpLoad load = loadSmtpSettings(paths, "ops");
    EXPECT_EQ(load.settings.ServerUrl, "smtp://localhost:25");
    EXPECT_EQ(load.settings.Sender, "a@example.com");
    ASSERT_TRUE(load.warning);
    EXPECT_NE(load.warning->find("file:///tmp/mail"), std::string::npos);
}

}  // namespace
}  // namespace dvx

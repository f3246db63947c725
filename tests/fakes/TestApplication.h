// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one QApplication of a widget test run. Call application() before the first
// widget is made; the application ends with the test run, before the process's
// exit handlers run.
#include <QApplication>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vekora::test {

class ApplicationEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { app_.reset(); }
    QApplication& app() {
        if (!app_) app_ = std::make_unique<QApplication>(argc_, argv_);
        return *app_;
    }

private:
    int argc_ = 1;
    char name_[16] = "vekora_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline QApplication& application() {
    static ApplicationEnvironment* const environment =
        static_cast<ApplicationEnvironment*>(::testing::AddGlobalTestEnvironment(new ApplicationEnvironment));
    return environment->app();
}

// The named child widget of `parent`; a missing one fails the test.
template <typename W>
W* child(const QObject* parent, const QString& name) {
    W* w = parent->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

}  // namespace vekora::test

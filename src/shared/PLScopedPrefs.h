// A preferences model over a throw-away domain, installed as gPrefs for the lifetime of
// a test (or a headless tool); afterwards gPrefs is the latest model still installed.
#pragma once

#include "shared/PLPrefModel.h"
#include "platform/runtime/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

class PLScopedPrefs {
public:
    PLScopedPrefs();
    ~PLScopedPrefs();
    PLScopedPrefs(const PLScopedPrefs&) = delete;
    PLScopedPrefs& operator=(const PLScopedPrefs&) = delete;

    PLPrefModel& model() { return *model_; }
    platform::UserDefaults& defaults() { return *defaults_; }
    // The file that holds the user values, for tests that reopen the domain.
    QString filePath() const { return defaults_->filePath(); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<PLPrefModel> model_;
};

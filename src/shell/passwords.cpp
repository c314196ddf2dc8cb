#include "shell/passwords.h"

#include "core/textsplit.h"
#include "shell/sodiumlibrary.h"
#include "store/texts.h"

namespace vn::shell {

namespace {

// The library's table once it is open and set up, else nullptr (the reason
// goes to the log: the callers' own messages say what failed).
const SodiumApi* sodium()
{
    static const SodiumApi* ready = [] {
        QString problem;
        const SodiumApi* api = sodiumLibrary().open(true, &problem);
        if (!api)
            qWarning("%s", qPrintable(problem));
        return api && api->sodium_init() >= 0 ? api : nullptr;
    }();
    return ready;
}

} // namespace

QString normalisePassword(const QString& typed)
{
    return typed.trimmed().left(kPasswordLength);
}

QString passwordLengthProblem(bool english, const QString& typed)
{
    if (typed.trimmed().size() <= kPasswordLength)
        return QString();
    return store::uiText(english, "W密碼最多 %1 個字元,請重新輸入", "WA password has at most %1 characters; please type it again").arg(kPasswordLength);
}

std::optional<QString> hashPassword(const QString& typed)
{
    const QByteArray password = normalisePassword(typed).toUtf8();
    char encoded[crypto_pwhash_STRBYTES];
    const SodiumApi* api = sodium();
    if (!api
        || api->crypto_pwhash_str(encoded, password.constData(), static_cast<unsigned long long>(password.size()),
                             crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
               != 0)
        return std::nullopt;
    return QString::fromLatin1(encoded);
}

QString hashFailedMessage(bool english)
{
    return store::uiText(english, "W密碼無法加密(記憶體不足)", "WThe password cannot be hashed (out of memory)");
}

bool isPasswordHash(const QString& stored)
{
    return stored.trimmed().startsWith(QLatin1String("$argon2id$"));
}

PasswordCheck checkPassword(const QString& stored, const QString& typed)
{
    const QString password = normalisePassword(typed);
    if (isPasswordHash(stored)) {
        const QByteArray hash = stored.trimmed().toLatin1();
        const QByteArray bytes = password.toUtf8();
        const SodiumApi* api = sodium();
        if (!api)
            return PasswordCheck::Differs;
        return api->crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0
                   ? PasswordCheck::Matches
                   : PasswordCheck::Differs;
    }
    // Copied back as typed from an older structure: equal when the texts
    // agree with trailing blanks ignored on both sides, case counting.
    return core::rtrim(stored) == core::rtrim(password) ? PasswordCheck::MatchesPlain : PasswordCheck::Differs;
}

} // namespace vn::shell

/* A libintl with no translations, for the Windows dependency prefix: GLib
 * will not build without one, and nothing in the modules shows GLib's or
 * FluidSynth's messages to a player, so every call hands its message back
 * untranslated (what gettext itself does when no catalogue is installed).
 * Built by scripts/windows-deps.sh. */
#ifndef KVZ_LIBINTL_H
#define KVZ_LIBINTL_H

#include <locale.h>

/* The category of messages, which the C library of Windows lacks; the
 * value gettext's own libintl gives it there. */
#ifndef LC_MESSAGES
#define LC_MESSAGES 1729
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The message handed back is the one given: like gettext's own header,
 * these tell the compiler so, so that a format checked at a call is
 * checked on its message. */
#if defined(__GNUC__)
#define KVZ_INTL_FORMAT(n) __attribute__((format_arg(n)))
#else
#define KVZ_INTL_FORMAT(n)
#endif

char *gettext(const char *msgid) KVZ_INTL_FORMAT(1);
char *dgettext(const char *domain, const char *msgid) KVZ_INTL_FORMAT(2);
char *dcgettext(const char *domain, const char *msgid, int category) KVZ_INTL_FORMAT(2);
char *ngettext(const char *msgid, const char *msgid_plural, unsigned long n) KVZ_INTL_FORMAT(1) KVZ_INTL_FORMAT(2);
char *dngettext(const char *domain, const char *msgid, const char *msgid_plural, unsigned long n)
    KVZ_INTL_FORMAT(2) KVZ_INTL_FORMAT(3);
char *dcngettext(const char *domain, const char *msgid, const char *msgid_plural, unsigned long n, int category)
    KVZ_INTL_FORMAT(2) KVZ_INTL_FORMAT(3);
char *textdomain(const char *domain);
char *bindtextdomain(const char *domain, const char *dirname);
char *bind_textdomain_codeset(const char *domain, const char *codeset);

#ifdef __cplusplus
}
#endif

#endif

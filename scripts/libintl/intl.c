/* The calls of libintl.h: messages come back as given, the plural form by
 * the English rule (n == 1 takes the singular), as with no catalogue. */
#include "libintl.h"

#include <stddef.h>

char *gettext(const char *msgid) { return (char *)msgid; }
char *dgettext(const char *domain, const char *msgid) { (void)domain; return (char *)msgid; }
char *dcgettext(const char *domain, const char *msgid, int category) {
    (void)domain; (void)category;
    return (char *)msgid;
}
char *ngettext(const char *msgid, const char *msgid_plural, unsigned long n) {
    return (char *)(n == 1 ? msgid : msgid_plural);
}
char *dngettext(const char *domain, const char *msgid, const char *msgid_plural, unsigned long n) {
    (void)domain;
    return ngettext(msgid, msgid_plural, n);
}
char *dcngettext(const char *domain, const char *msgid, const char *msgid_plural, unsigned long n, int category) {
    (void)domain; (void)category;
    return ngettext(msgid, msgid_plural, n);
}

/* The domain set last ("messages" until one is set), kept as a copy of
 * the caller's text, so that a caller asking for it gets an answer; no
 * folder or code set is ever used. */
static char current[256] = "messages";
char *textdomain(const char *domain) {
    if (domain != NULL && *domain != '\0') {
        size_t i = 0;
        for (; domain[i] != '\0' && i + 1 < sizeof current; i++) current[i] = domain[i];
        current[i] = '\0';
    }
    return current;
}
char *bindtextdomain(const char *domain, const char *dirname) { (void)domain; return (char *)dirname; }
char *bind_textdomain_codeset(const char *domain, const char *codeset) { (void)domain; return (char *)codeset; }

/* A host in C built from the installed headers and libraries (scripts/check-install.sh): the
   version it was built with is the one it runs with, the names of earlier versions come with one
   macro, and a call out of order is refused in a way the host can test. Exit status 0 when all
   holds; what does not is named otherwise. */
#define STEPL97_UNPREFIXED_NAMES
#include <stdio.h>
#include <stepl97/stepl97.h>
#include <stepl97/window.h>

static int failures = 0;

static void Expect(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "version_host: %s\n", what);
        ++failures;
    }
}

int main(void) {
    TGuideBlock* classic = NULL; /* the earlier names, asked for above */
    STEPL97_PFN_CREATESLTWNDLINK create = CREATESLTWNDLINK;
    uint16_t link = 0x7777;

    Expect(STEPL97_VERSION_NUMBER == QVW_VERSION_NUMBER, "the two headers state other versions");
    Expect(QvwVersionNumber() == STEPL97_VERSION_NUMBER,
           "the installed window layer is not the version of the headers");
    Expect(STEPL97_VERSION_NUMBER / 1000000 == STEPL97_VERSION_MAJOR, "the version number");
    Expect(GM_HELP == STEPL97_GM_HELP && CMD_SAVE == STEPL97_CMD_SAVE, "the earlier names");
    Expect(sizeof(STEPL97_GuideBlock) == 379 && classic == NULL, "the block is 379 bytes");

    /* Before INITSLTDLL: refused, the link word 0, and the reason in the last error. */
    create(&link);
    Expect(link == 0, "a refused CREATESLTWNDLINK leaves a link word of 0");
    Expect(QvwGetLastError() == STEPL97_ERROR_NO_BLOCK, "CREATESLTWNDLINK before INITSLTDLL");
    Expect(INITSLTDLL(NULL) == 0 && QvwGetLastError() == STEPL97_ERROR_NO_BLOCK,
           "INITSLTDLL(NULL) is refused");
    GOTOSAVE();
    Expect(QvwGetLastError() == STEPL97_ERROR_NO_PANEL, "a page jump without a panel");

    if (failures == 0) {
        printf("version_host: version %s, %lu\n", STEPL97_VERSION,
               (unsigned long)QvwVersionNumber());
    }
    return failures == 0 ? 0 : 1;
}

/** @file interview.c The example host's interview: its steps, and its answer to every message
 * and command of the guide panel. */
#include "interview.h"

#include <stdio.h>
#include <string.h>

/** One step: what the host writes into the block for it. Texts are UTF-8 here; the block holds
 * Windows-1252, which QvwUtf8ToAnsi makes of them. */
typedef struct Step {
    int16_t page;       /* PageNo: 0 Interview, 1 Verification, 2 Save, 3 Print */
    int16_t questionNo; /* QuestionNo: the question's place in the panel's list (1 the first) */
    int16_t kind;       /* QuestionKind: 200 slips, 300 statements, 900 balances, else plain */
    uint8_t help;       /* HelpAvailable: 0 switches the Help buttons off after the step */
    const char* title;  /* StepTitle */
    const char* text;   /* StepText; lines end with CR LF */
} Step;

/* clang-format off */
static const Step kSteps[] = {
    /* page, question, kind, help, title, text */
    {0, 1, 0, 1, "Identification of the taxpayer", "Enter the name, address, date of birth and social insurance number."},
    {0, 6, 0, 1, "Residence in Qu\xC3\xA9" "bec", "Did you live in Qu\xC3\xA9" "bec on December 31, 1997?\r\nAnswer yes or no."},
    {0, 9, 200, 1, "", ""},  /* the panel shows its information slips instead of the text */
    {0, 16, 300, 1, "", ""}, /* self-employment and rental statements */
    {0, 30, 900, 1, "", ""}, /* balances carried over */
    {0, 45, 0, 0, "Carrying charges", "Did you pay interest to earn investment income in 1997? No help here."},
    {1, 0, 0, 1, "RRSP deduction", "Your RRSP deduction is higher than your 1997 limit."},
    {2, 0, 0, 1, "", ""},
    {3, 0, 0, 1, "", ""},
};
/* clang-format on */
static const int kStepCount = (int)(sizeof kSteps / sizeof kSteps[0]);

static void Write(Interview* interview, const Step* step) {
    STEPL97_GuideBlock* block = &interview->block;
    block->PageNo = step->page;
    if (step->page == 0) {
        block->QuestionNo = step->questionNo;
        block->QuestionKind = step->kind;
    }
    block->HelpAvailable = step->help;
    QvwUtf8ToAnsi(step->title, block->StepTitle, sizeof block->StepTitle);
    QvwUtf8ToAnsi(step->text, block->StepText, sizeof block->StepText);
}

static void GoTo(Interview* interview, int step) {
    if (step < 0) {
        step = 0;
    }
    if (step >= kStepCount) {
        step = kStepCount - 1;
    }
    interview->step = step;
    if (kSteps[step].page == 0) {
        interview->lastQuestion = step;
    }
    Write(interview, &kSteps[step]);
}

static int FirstStepOf(int page) {
    for (int i = 0; i < kStepCount; ++i) {
        if (kSteps[i].page == page) {
            return i;
        }
    }
    return 0;
}

void InterviewStart(Interview* interview, QvwHandle hostWindow) {
    memset(&interview->block, 0, sizeof interview->block);
    interview->block.HostWnd = hostWindow; /* where every message and command goes */
    GoTo(interview, 0);
}

/* The names of the panel's messages and commands, for the log: the header's names without their
   STEPL97_ prefix. */
typedef struct Named {
    uint16_t number;
    const char* name;
} Named;
#define NAMED(name)                                                                                \
    { STEPL97_##name, #name }
static const Named kMessages[] = {
    NAMED(GM_VERIFYPAGE),    NAMED(GM_INTERVIEWPAGE),   NAMED(GM_PAGELEAVE),
    NAMED(GM_STEPBEGIN),     NAMED(GM_NEXTSTEP),        NAMED(GM_PREVSTEP),
    NAMED(GM_SLIPCHOSEN),    NAMED(GM_STATEMENTCHOSEN), NAMED(GM_HELP),
    NAMED(GM_QUESTIONSHOWN), NAMED(GM_BALANCECHOSEN),   NAMED(GM_QUESTIONCHOSEN),
};
static const Named kCommands[] = {
    NAMED(CMD_PRINTRETURN), NAMED(CMD_PRINTERSETUP), NAMED(CMD_PRINTTEST),
    NAMED(CMD_FORMBYFORM),  NAMED(CMD_GUIDEEND),     NAMED(CMD_SAVE),
};
#undef NAMED

static const char* Find(const Named* names, size_t count, uint16_t number) {
    for (size_t i = 0; i < count; ++i) {
        if (names[i].number == number) {
            return names[i].name;
        }
    }
    return "(not the panel's)";
}

static const char* Name(const QvwMessage* m) {
    if (m->message == QVW_WM_COMMAND) {
        return Find(kCommands, sizeof kCommands / sizeof kCommands[0], m->wParam);
    }
    return Find(kMessages, sizeof kMessages / sizeof kMessages[0], m->message);
}

/* The answer to one message. The panel reads the block again once a sent message returns. */
static int32_t Answer(Interview* interview, const QvwMessage* m) {
    switch (m->message) {
    case STEPL97_GM_PAGELEAVE:
        return 1; /* the page may be left; 0 would make the panel skip the new page's refresh */
    case STEPL97_GM_STEPBEGIN:
        return 0;             /* a Next or Previous step begins; nothing to write yet */
    case STEPL97_GM_NEXTSTEP: /* lParam: the page on show; write the step that follows */
        if (kSteps[interview->step].page != m->lParam) {
            interview->step = FirstStepOf((int)m->lParam);
        }
        GoTo(interview, interview->step + 1);
        return 0;
    case STEPL97_GM_PREVSTEP:
        if (kSteps[interview->step].page != m->lParam) {
            interview->step = FirstStepOf((int)m->lParam);
        }
        GoTo(interview, interview->step - 1);
        return 0;
    case STEPL97_GM_INTERVIEWPAGE: /* the panel moves to Interview: write the current question */
        GoTo(interview, interview->lastQuestion);
        return 0;
    case STEPL97_GM_VERIFYPAGE: /* the panel moves to Verification: write the verification item */
        GoTo(interview, FirstStepOf(1));
        return 0;
    case STEPL97_GM_QUESTIONCHOSEN: { /* the person picked a question: QuestionNo already holds it
                                       */
        const int chosen = interview->block.QuestionNo;
        for (int i = 0; i < kStepCount; ++i) {
            if (kSteps[i].page == 0 && kSteps[i].questionNo == chosen) {
                GoTo(interview, i);
                return 0;
            }
        }
        const Step other = {0, (int16_t)chosen, 0, 1, "", "This example has no text for it."};
        Write(interview, &other);
        return 0;
    }
    case STEPL97_GM_SLIPCHOSEN: /* lParam: the entry chosen in the group; may come twice */
    case STEPL97_GM_STATEMENTCHOSEN:
    case STEPL97_GM_BALANCECHOSEN:
    case STEPL97_GM_QUESTIONSHOWN: /* the question is on show as title and text */
    case STEPL97_GM_HELP:          /* lParam: the page whose Help button was clicked */
        return 0;
    case QVW_WM_COMMAND:
        if (m->wParam == STEPL97_CMD_GUIDEEND) {
            QvwPostQuitMessage(0); /* the guide is over: this example ends */
        }
        return 0; /* STEPL97_CMD_SAVE, STEPL97_CMD_PRINT...: the host would save or print;
                     STEPL97_CMD_FORMBYFORM: it would leave the guide for its forms */
    default:
        return 0; /* QVW_WM_CREATE, QVW_WM_DESTROY of the host's own window */
    }
}

int32_t InterviewProc(void* user, const QvwMessage* m) {
    Interview* interview = (Interview*)user;
    const int32_t answer = Answer(interview, m);
    if (!interview->quiet && m->message != QVW_WM_CREATE && m->message != QVW_WM_DESTROY) {
        char title[3 * sizeof interview->block.StepTitle + 1];
        QvwAnsiToUtf8(interview->block.StepTitle, sizeof interview->block.StepTitle, title,
                      sizeof title);
        printf("%-6s %-18s wParam=%-5u lParam=%-3d -> %d   block: page %d, question %d, kind %d, "
               "\"%s\"\n",
               m->posted ? "posted" : "sent", Name(m), (unsigned)m->wParam, (int)m->lParam,
               (int)answer, interview->block.PageNo, interview->block.QuestionNo,
               interview->block.QuestionKind, title);
        fflush(stdout);
    }
    return answer;
}

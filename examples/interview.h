/** @file interview.h The host's side of the guide panel's message protocol, shared by the two
 * example hosts: a short interview whose steps the host writes into the shared block. */
#ifndef STEPL97_EXAMPLE_INTERVIEW_H
#define STEPL97_EXAMPLE_INTERVIEW_H

#include <stepl97/stepl97.h>
#include <stepl97/window.h>

#ifdef __cplusplus
extern "C" {
#endif

/** What the host keeps: the block it shares with the panel and where it is in its interview. */
typedef struct Interview {
    STEPL97_GuideBlock block; /**< must stay in place from INITSLTDLL to DONESLTDLL */
    int step;                 /**< the step of the interview the block holds */
    int lastQuestion; /**< the last interview question shown, for a return to the Interview page */
    int quiet;        /**< 1: print nothing */
} Interview;

/** Puts the interview's first step into the block and names the host window in it. */
void InterviewStart(Interview* interview, QvwHandle hostWindow);

/** The host window's procedure: answers each message of the panel and writes into the block
 * what the panel reads back. `user` is the Interview. */
int32_t InterviewProc(void* user, const QvwMessage* message);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* STEPL97_EXAMPLE_INTERVIEW_H */

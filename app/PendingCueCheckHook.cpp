/*
 * The check gives a fixed state 1 with empty text, the only state for which the question is asked.
 * A Yes leads to the registration, whose result picks the second message.
 */
#include "app/PendingCueCheckHook.h"

#include "app/PendingCueAssociationHook.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"

CueAssociationState CheckCueAssociation() { return {1, {}}; }

void AskCueAssociation(void* owner, const CueAssociationState& state) {
  // The messages come from TheLanguage, so nothing can be asked before it exists.
  if (!TheLanguage || state.State != 1) return;
  if (TheLanguage->ShowMessage(owner, u"CueAssocNothing", 68) != MB_ANSWER_YES) return;
  const bool registered = RegisterCueAssociation();
  TheLanguage->ShowMessage(owner, registered ? u"RegisterCueOK" : u"RegisterCueERR", registered ? 64 : 16);
}

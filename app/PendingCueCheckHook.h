#pragma once
// Stands in for the .cue association check until it is part of the program: the main
// window asks it at the first start of a new build.
#include <string>

struct CueAssociationState {
  int State = -1;  // 0 this program, 1 none, 2 another, 3 older version, 4 other path, -1 error
  std::u16string Text;
};

CueAssociationState CheckCueAssociation();
// The question for the state; on Yes it registers and tells the result.
void AskCueAssociation(void* owner, const CueAssociationState& state);

/*
 * Defines the constant FunCode instance; m_funCode holds no state, only accessors.
 */
#include "m_funCode.h"

const m_funCode FunCode{};

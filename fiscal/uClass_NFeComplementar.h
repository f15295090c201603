#pragma once
// Complementary NF-e: notes that complement the tax values of earlier notes. Only the type codes
// are here (the master data's TTiposNotaNFeCompl); the reading of the stored notes comes with the
// NF-e work.

#include "masterdata/RegistrosNota.h"

class TClass_NFeComplementar : public TTiposNotaNFeCompl {};

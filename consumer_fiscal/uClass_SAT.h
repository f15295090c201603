#pragma once
// The S@T coupon (CF-e) of one note in satlct: read, written (the XML texts compressed and appended
// in pieces of 1024 characters), and its extract printed on the terminal's thermal printer.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "consumer_fiscal/UtilSAT.h"
#include "framework/uClass_Base.h"

// The terminal's thermal printer for one print job: the printing library with the printer's lease.
class IImpressoraExtratoSAT {
public:
    virtual ~IImpressoraExtratoSAT() = default;
    // "" printed; else the library's result ("--ERRO DEFAULT" when it said nothing).
    virtual QString ImprimirExtrato(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                                    bool reimpressao) = 0;
    // Gives the printer's lease back.
    virtual void LiberarImpressora() = 0;
};

// Creates the terminal's printer for a print job, showing its own failures; null when there is
// none to be had. By default the thermal printer of the terminal's host parameters (Create_ClassIMP);
// tests put a printer of their own.
using TCriarImpressoraSAT = std::function<std::unique_ptr<IImpressoraExtratoSAT>()>;
TCriarImpressoraSAT& Criar_ImpressoraSAT();

class TClass_SAT : public TClass_Base {
public:
    explicit TClass_SAT(int canal);

    // "" found, "<.EOF.>" none (the loaded record stays as it was).
    void Consultar(const TReg_ChaveNotaTipo& chave, QString& status);
    void Get_Registro(TReg_SATLCT& reg) const { reg = reg_; }
    // Inserts or rewrites the note's row. `tipoData` 1 writes the processing date and time, 2 the
    // cancellation's, anything else neither.
    void GravarAlterar(const TReg_SATLCT& registro, std::uint8_t tipoData, QString& status);
    // Prints the extract of the note's coupon; "" printed, else the failure to show.
    void ImprimirExtratoTeste(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                              bool reimpressao, QString& status);

private:
    TReg_SATLCT reg_;
};

#pragma once
// The fiscal document models of the chain (parmodnf): what a note is in the fiscal books. Only the
// reads the screen needs are here: the model of a document type and its "model - description" text.

#include <QString>

#include "framework/uClass_Base.h"

// Document types; the stored number is the value plus 1.
enum class TTipoDocumentoNF {
    NotaFiscal,
    NFVendaConsumidor,
    CupomFiscal,
    NFEnergiaEletrica,
    NFComunicacoes,
    NFTransporte,
    LctoPerdas,
    NFSe,
    NFCe,
    Tipo10,
};

struct TReg_ModeloNF {
    int ID = 0;
    TTipoDocumentoNF TipoDocumento = TTipoDocumentoNF::NotaFiscal;
    QString Descricao;
    QString ModeloLivro;
    QString EspecieLivro;
    QString ModeloSintegra;
    QString ModeloSped;
    QString CFOPPadrao;
    bool ProximoNumero = false;
};

class TClass_ModelosNF : public TClass_Base {
public:
    explicit TClass_ModelosNF(int canal);

    // The first model of the type (and of the SINTEGRA model when one is given) becomes the current
    // one: status "", or "<.EOF.>" when there is none.
    void Consultar_ModeloNF_ByTipoDocto(TTipoDocumentoNF tipo, const QString& modeloSintegra,
                                        QString& status);
    void Get_RegModeloNF(TReg_ModeloNF& registro) const { registro = atual_; }

    // "book model - description", e.g. "55 - NF-e".
    static QString Get_DescricaoModelo(const TReg_ModeloNF& registro);
    static int GetNumTipoDocto(TTipoDocumentoNF tipo);
    static TTipoDocumentoNF GetTipoDoctoByNum(int numero);

private:
    TReg_ModeloNF atual_;
};

// The model text of a paper note (document type "Nota Fiscal", any SINTEGRA model); "" when the
// chain has none.
QString Get_ModeloNotaPapel();

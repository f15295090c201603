#pragma once
// The fiscal document models of the chain (parmodnf): what a note is in the fiscal books. The reads
// the screens need: the model of a document type, the "model - description" text of a model and
// the model such a text names, and the texts of the models of some document types.

#include <QString>
#include <QStringList>
#include <set>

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

    // The model of the id becomes the current one: status "", or "<.EOF.>" when there is none.
    void Consultar_ModeloNF(int id, QString& status);
    // The first model of the type (and of the SINTEGRA model when one is given) becomes the current
    // one: status "", or "<.EOF.>" when there is none.
    void Consultar_ModeloNF_ByTipoDocto(TTipoDocumentoNF tipo, const QString& modeloSintegra,
                                        QString& status);
    void Get_RegModeloNF(TReg_ModeloNF& registro) const { registro = atual_; }
    // The first row, in the table's order, that agrees with every non-empty text of the record
    // (description, book model and species, SINTEGRA and SPED models) becomes the current one.
    void Consultar_ModeloNF_ByRegPdr(const TReg_ModeloNF& padrao, QString& status);
    // The model a "book model - description" text names (only the first " - " splits); a text
    // without " - " gives the cleared record. Raises when no model matches.
    void DecodeInfoModeloNF(const QString& texto, TReg_ModeloNF& registro);
    // The "book model - description" texts of the models of the types (empty set: every model), in
    // the table's order; with a filter ("1,55") only the book models it lists. "<.EOF.>" without rows.
    void GetModelosNF_ByTipoDocumento(const std::set<TTipoDocumentoNF>& tipos, QStringList& lista,
                                      const QString& filtroModelo, QString& status);

    // "book model - description", e.g. "55 - NF-e".
    static QString Get_DescricaoModelo(const TReg_ModeloNF& registro);
    static int GetNumTipoDocto(TTipoDocumentoNF tipo);
    // The type's name ("Cupom Fiscal"); raises for the tenth type, which has none.
    static QString GetNameTipoDocto(TTipoDocumentoNF tipo);
    static TTipoDocumentoNF GetTipoDoctoByNum(int numero);
    // Whether the model table is in use: always here, where every branch has it.
    static constexpr bool isTableModelosNF_Initialized() { return true; }

private:
    TReg_ModeloNF lerModelo() const;
    // Runs the statement sent; its first row becomes the current model ("<.EOF.>" without one).
    void Abrir_Modelo(QString& status);

    TReg_ModeloNF atual_;
};

// The model text of a paper note (document type "Nota Fiscal", any SINTEGRA model); "" when the
// chain has none.
QString Get_ModeloNotaPapel();

// The document model of a document type (0 "Nota Fiscal" ... 9), read on channel 2: "" with its
// id, "<.EOF.>" with the type's name when the chain has none, else the failure.
QString ModeloNF_PorTipo(int tipoDocumento, int& idModelo, QString& nomeTipo);

#pragma once
// The checks of a posting before its transaction that need the form (mrq415_antes.cpp,
// mrq415_referenciados.cpp): the hand-written note, the NFC-e test run, and the documents the note
// refers to. TLancamentoNota asks them in its order.
#include <QList>
#include <QString>

class QWidget;
class TEstadoLancamento;
class TModoInvocacao;
struct TConfigTela;
struct TControlesItem;
struct TControlesTotais;
struct TNotaLancada;
struct TObjetosLongosTela;
struct TReg_DesdobraAux;
struct TReg_ParametrosModulo;

// What the checks ask of the form.
class TFormaChecagens {
public:
    virtual int Get_IndexTipoNota() const = 0;
    virtual void Parar_Processamento(const QString& status, const QString& titulo, int icone,
                                     bool fechar) = 0;

protected:
    ~TFormaChecagens() = default;
};

class TChecagensTela {
public:
    // `janela`: the form's window, which the hand-written note's dialog locks and over which the
    // complementary-information dialog is placed.
    TChecagensTela(QWidget& janela, TFormaChecagens& forma, TEstadoLancamento& estado,
                   const TConfigTela& config, const TModoInvocacao& modo,
                   const TReg_ParametrosModulo& parametros, TObjetosLongosTela& objetos,
                   TControlesItem& linhaItem, TControlesTotais& totais)
        : janela_(janela),
          forma_(forma),
          estado_(estado),
          config_(config),
          modo_(modo),
          parametros_(parametros),
          objetos_(objetos),
          linhaItem_(linhaItem),
          totais_(totais) {}

    // Referenced documents: the items' CFOPs in list order, the
    // gathering and its place in the run.
    QList<int> Get_CFOPsItens() const;
    bool Reunir_Referenciados();
    void Preencher_DocumentoReferenciado(TNotaLancada& nota);
    void DocumentoReferenciadoOutrasSaidas(QString& status);
    // A dialog of the complementary information over the item list, inside the window.
    void Posicionar_SobreLista(TReg_DesdobraAux& registro, int acima = 10) const;
    void Get_RetanguloFitaDetalhe(TReg_DesdobraAux& registro) const;
    TReg_DesdobraAux Entrada_Referenciado();
    bool Checar_DocumentoReferenciado();
    bool Checar_NFManuscrita();
    bool Checar_HomologacaoNFCe();

private:
    QWidget& janela_;
    TFormaChecagens& forma_;
    TEstadoLancamento& estado_;
    const TConfigTela& config_;
    const TModoInvocacao& modo_;
    const TReg_ParametrosModulo& parametros_;
    TObjetosLongosTela& objetos_;
    TControlesItem& linhaItem_;
    TControlesTotais& totais_;
};

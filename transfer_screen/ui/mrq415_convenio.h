#pragma once
// The agreement payment file handed in, over the form (mrq415_convenio.cpp): its closed sales, its
// lines and the agreement note's data.
#include <QString>

#include "transfer_screen/ConvenioEntregue.h"
#include "transfer_screen/DocumentoEntregue.h"

class QWidget;
class TEstadoLancamento;
class TModoInvocacao;
struct TAreasTela;
struct TControlesPartes;
struct TControlesTotais;
struct TNotaLancada;
struct TObjetosLongosTela;
struct TReg_CapaVenda;
struct TValoresDigitados;

// What the agreement file asks of the form.
class TFormaConvenio {
public:
    virtual TValoresDigitados Valores_Digitados() const = 0;
    virtual void Calcular_Totais() = 0;

protected:
    ~TFormaConvenio() = default;
};

class TConvenioEntregueTela {
public:
    // `janela`: the form's window, whose name heads the failures reported.
    TConvenioEntregueTela(const QWidget& janela, TFormaConvenio& forma, TEstadoLancamento& estado,
                          const TModoInvocacao& modo, TObjetosLongosTela& objetos, TControlesPartes& paginas,
                          TControlesTotais& totais, TAreasTela& areas)
        : janela_(janela),
          forma_(forma),
          estado_(estado),
          modo_(modo),
          objetos_(objetos),
          paginas_(paginas),
          totais_(totais),
          a_(areas) {}

    // A handed-in line of the agreement or customer-return file into the list with the file's own
    // discount; its index, or -1 with the chain's status in `status`.
    int Adicionar_ItemComDesconto(const DocumentoEntregue::TItemValores& item, QString& status);
    void Preparar_Convenio();
    // The product of a handed-in item line into the chain's current item, with its unit value;
    // `erroInfo` heads a failure to show the product (the re-emission names it apart).
    QString Consultar_ProdutoEntregue(const QString& codigo, Currency* unitario = nullptr,
                                      const QString& erroInfo = QStringLiteral("Erro consultando produto: "));
    QString Show_InfoConvenio_();
    QString Entrar_ItemConvenio(const ConvenioEntregue::TItemConvenio& item);
    void Criar_ArvoreNotasOrigem();
    // The step of Show_InfoConvenio_ its failure report names.
    static void Marcar_Passo_InfoConvenio(QString& marca, int passo);
    void Preencher_NotaConvenio(TNotaLancada& n) const;
    // A lot line of a handed-in file appended to the last item read.
    void Adicionar_LoteEntregue(const QString& valor);
    QString Aplicar_LinhaConvenio(const DocumentoEntregue::TLinha& linha, QString& serie);
    void Adicionar_NotaOrigem(const TReg_CapaVenda& capa);

private:
    const QWidget& janela_;
    TFormaConvenio& forma_;
    TEstadoLancamento& estado_;
    const TModoInvocacao& modo_;
    TObjetosLongosTela& objetos_;
    TControlesPartes& paginas_;
    TControlesTotais& totais_;
    TAreasTela& a_;
};

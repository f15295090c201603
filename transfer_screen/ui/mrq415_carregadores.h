#pragma once
// The documents handed in by the unattended modes, over the form (mrq415_carregadores.cpp,
// mrq415_retornoarquivo.cpp, mrq415_retornovenda.cpp, mrq415_balanco.cpp): the loader of each mode,
// the customer-return file, the return chosen from its sale and the losses of a stock count.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "transfer_screen/DocumentoEntregue.h"
#include "transfer_screen/RetornoEntregue.h"

class QComboBox;
class QWidget;
class TEstadoLancamento;
class TModoInvocacao;
struct TAreasTela;
struct TConfigTela;
struct TControlesBotoes;
struct TControlesCabecalho;
struct TControlesItem;
struct TControlesPartes;
struct TControlesTotais;
struct TObjetosLongosTela;
struct TReg_ItemVenda;
struct TReg_ParametrosModulo;
struct TValoresDigitados;

// What the loaders ask of the form itself.
class TFormaCarregadores {
public:
    virtual void SetFinalidadePrograma(int operacao) = 0;
    virtual void Set_Tipo_NotaLancar(int tipo) = 0;
    virtual QString LoadNaturezaOperacao(QComboBox* box, const QString& ufDestino) = 0;
    virtual void BoxFilialChange() = 0;
    virtual TValoresDigitados Valores_Digitados() const = 0;
    virtual QString Get_SerieSelecionada() const = 0;
    virtual void Calcular_Totais() = 0;
    virtual void Aplicar_InfoReemissao(const QString& valor) = 0;
    virtual void ovbProcessarClick() = 0;
    virtual bool ProcessamentoConcluido() const = 0;
    virtual void Pedir_Fechamento() = 0;
    virtual void Show_MsgCliente(const QString& texto) = 0;
    virtual void Ajustar_PosicaoMsgCliente() = 0;
    // The settings the taxes and the item chain read, after a loader changed one.
    virtual void Publicar_Configuracao() = 0;

protected:
    ~TFormaCarregadores() = default;
};

class TCarregadoresTela {
public:
    // `tela`: the form as a widget, for its name in the error reports and to block it whole.
    TCarregadoresTela(TFormaCarregadores& forma, QWidget& tela, TAreasTela& areas, TEstadoLancamento& estado,
                      TConfigTela& config, const TModoInvocacao& modo,
                      const TReg_ParametrosModulo& parametros, TObjetosLongosTela& objetos,
                      TControlesCabecalho& cabecalho, TControlesPartes& paginas, TControlesItem& linhaItem,
                      TControlesTotais& totais, TControlesBotoes& botoes)
        : forma_(forma),
          tela_(tela),
          a_(areas),
          estado_(estado),
          config_(config),
          modo_(modo),
          parametros_(parametros),
          objetos_(objetos),
          cabecalho_(cabecalho),
          paginas_(paginas),
          linhaItem_(linhaItem),
          totais_(totais),
          botoes_(botoes) {}

    // The file's line of a line of the note, and the lines of its lot entries in order.
    struct TOrigemItem {
        int Linha = 0;
        QList<int> Lotes;
    };

    // Enters the count's products as typed lines and leaves the note to the user's F4; "" loaded,
    // "<.NO_MSG.>" failed and shown, else the message.
    QString Carrega_Nota_Perdas_BalancoConfrontoTOV535();
    // The return chosen from a sale.
    QString ProcessRetornoClienteByVenda(const QString& arquivoSelecao);
    QString Carregar_VendaRetornada(const QString& chaveTexto);
    QString Entrar_ItemPreVenda(const TReg_ItemVenda& item, int sequenciaVenda, const QString& listaLotes);
    QString Mostrar_VendedorRetorno(std::int32_t vendedorPreVenda);
    void Entrar_ItemBalanco(const QString& codigo, std::int32_t quantidade);
    QString Carrega_Pre_Venda(qint64 numero);
    void Limpar_RetornoVenda();
    bool Rodar_Carregador();
    // The customer-return file.
    void Preparar_RetornoArquivo(const QList<DocumentoEntregue::TLinha>& linhas);
    void Bloquear_RetornoCarregado();
    QString Entrar_ItemDocumento(DocumentoEntregue::Carregador carregador, const QString& valor);
    QString Carregar_Documento(DocumentoEntregue::Carregador carregador);
    // The steps of Carregar_Documento.
    void Salvar_LogSolicitacao();
    void Ajustar_TipoNotaDocumento(DocumentoEntregue::Carregador carregador, const QString& nome);
    std::optional<QString> Aplicar_LinhasDocumento(DocumentoEntregue::Carregador carregador,
                                                   const QList<DocumentoEntregue::TLinha>& linhas,
                                                   QString& serie, QList<TOrigemItem>& origens,
                                                   int& linhaAtual);
    QString Concluir_Documento(DocumentoEntregue::Carregador carregador, const QString& serie,
                               const QList<TOrigemItem>& origens);
    QString Entrar_ItemRetorno(const RetornoEntregue::TItemRetorno& item);
    QString Conferir_LotesEntregues(const QList<TOrigemItem>& origens, bool exigirLotes);
    void Aplicar_LinhaDocumento(DocumentoEntregue::Carregador carregador,
                                const DocumentoEntregue::TLinha& linha, QString& serie, QString& status);
    void Bloquear_Navegacao();
    QString Aplicar_ParteReemissao(int codigo, const QString& valor);
    void Aplicar_LoteReemissao(const QString& valor);
    QString Selecionar_FilialDestino(const QString& valor);
    QString Aplicar_LinhaRetorno(const DocumentoEntregue::TLinha& linha, QString& serie);
    void Log_Solicitacao(const QString& linha);

private:
    TFormaCarregadores& forma_;
    QWidget& tela_;
    TAreasTela& a_;
    TEstadoLancamento& estado_;
    TConfigTela& config_;
    const TModoInvocacao& modo_;
    const TReg_ParametrosModulo& parametros_;
    // Filled when the form is created, after its areas: read at each call.
    TObjetosLongosTela& objetos_;
    // The widgets are created after the areas too.
    TControlesCabecalho& cabecalho_;
    TControlesPartes& paginas_;
    TControlesItem& linhaItem_;
    TControlesTotais& totais_;
    TControlesBotoes& botoes_;
};

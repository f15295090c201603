#pragma once
// The note's parties over the form (mrq415_partes.cpp): supplier, customer, seller and agreement,
// their look-ups, admissions and releases, and the header checks of an item.
#include <QPixmap>
#include <QString>
#include <functional>

class QLineEdit;
class QPainter;
class QRect;
class QWidget;
class TEstadoLancamento;
class TMMButton;
class TModoInvocacao;
struct TAreasTela;
struct TConfigTela;
struct TControlesBotoes;
struct TControlesCabecalho;
struct TControlesItem;
struct TControlesPartes;
struct TControlesTotais;
struct TObjetosLongosTela;
struct TReg_ParametrosModulo;

// What the parties ask of the form.
class TFormaPartes {
public:
    virtual bool Pode_ChamarOutroPrograma() = 0;
    virtual int Get_IndexTipoNota() const = 0;
    virtual int Get_CFOPItem_Selecionado() = 0;
    virtual int Get_TipoEntrega() const = 0;
    virtual QString Aplicar_NaturezaDestinatario(const QString& ufAnterior, bool devolucoesSempre) = 0;
    virtual void Show_MsgCliente(const QString& texto) = 0;
    virtual void Show_BoxCFOPItem(bool esconder) = 0;
    virtual void SetFinalidadePrograma(int operacao) = 0;
    virtual void BoxFilialChange() = 0;
    virtual void ovbProcessarClick() = 0;
    virtual void Calcular_Totais() = 0;
    virtual bool Rodar_Atalho(const std::function<void()>& acao) = 0;

protected:
    ~TFormaPartes() = default;
};

class TPartesTela {
public:
    // `janela`: the form's window, which the modules opened from here lock and which filters the
    // item list's painting.
    TPartesTela(QWidget& janela, TFormaPartes& forma, TEstadoLancamento& estado, const TConfigTela& config,
                const TModoInvocacao& modo, const TReg_ParametrosModulo& parametros,
                TObjetosLongosTela& objetos, TControlesCabecalho& cabecalho, TControlesPartes& paginas,
                TControlesItem& linhaItem, TControlesTotais& totais, TControlesBotoes& botoes,
                TAreasTela& areas)
        : janela_(janela),
          forma_(forma),
          estado_(estado),
          config_(config),
          modo_(modo),
          parametros_(parametros),
          objetos_(objetos),
          cabecalho_(cabecalho),
          paginas_(paginas),
          linhaItem_(linhaItem),
          totais_(totais),
          botoes_(botoes),
          a_(areas) {}

    // Customer field: Enter step (the register's lookup and the admission) and F2.
    void ovtMatriculaEnter();
    // Seller field: Enter step and its lookups.
    void ovtVendedorEnter();
    // Shared click of the module buttons ovbCliente, ovbTitulos and ovbProdutos.
    void ovbClienteClick(TMMButton* botao);
    // Supplier field (operation 2 and the bonus page): Enter step and its lookups.
    void ovtFornecedorEnter();
    void ovtMatriculaPesquisa();
    // Page 2: the bonus supplier, and the number of the bonus entry proposed.
    void ovtFornecedorBonificacaoEnter();
    // Ctrl+O: the complementary information of the note, once the party is entered.
    void Abrir_InfoComplementar();
    bool Hit_Fornecedor(const QString& codigo, QString& status);
    bool Show_InfoFornecedor(QString& status);
    // Enter in a supplier edit (page 1 or 2); false when the supplier was not taken.
    bool Entrar_Fornecedor(QLineEdit* campo);
    // The seller of that code identified by its password (password library).
    bool Validar_Colaborador(int codigo);
    bool Hit_Vendedor(const QString& codigo, QString& status);
    bool Show_InfoCliente_(QString& status);
    void Mostrar_MensagemParte(int opcao, const QString& texto);
    // Agreement page: the Enter step of the agreement code and its lookup.
    void ovtCodConvenioEnter();
    // The customer of an agreement link (with `pesquisa`, `codigo` is a registration number and
    // several customers open the narrowed search): loaded and admitted; "" and false when the
    // search was cancelled or the release refused.
    bool Hit_Cliente(int convenio, qint64 codigo, bool pesquisa, QString& status);
    // F2 in the seller and supplier fields: the standard lookup dialog.
    void Consultar_Parte(QLineEdit* campo);
    // The header a line needs before its product (asked by the barcode step); "" passes, else the
    // refusal, with the focus on the field to fill. The party edits are checked by their own steps.
    QString ValidaDados(QWidget* campo, bool habilitar);
    bool Hit_Convenio(const QString& codigo, QString& status);
    // Supervisor release through the password library; false when refused or failing.
    bool Criar_Senha(int tipoSenha, const QString& mensagem, const QString& senha);
    // Enter in a header field that leads elsewhere than the next field; false when it does not.
    bool Enter_Cabecalho(QWidget* campo);
    // Paints the form's background picture under the item list, when there is one.
    void Pintar_FundoFitaDetalhe(QPainter& pintor, const QRect& area);
    void Processar_RetornoCliente(int operacao);
    void Preparar_FornecedorPerdas();
    // Opens a sibling module with the form locked, as every hand-over of the screen does.
    void Chamar_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& copia);
    void Carregar_Fundo();
    void Show_InfoVendedor();

private:
    QWidget& janela_;
    TFormaPartes& forma_;
    TEstadoLancamento& estado_;
    const TConfigTela& config_;
    const TModoInvocacao& modo_;
    const TReg_ParametrosModulo& parametros_;
    TObjetosLongosTela& objetos_;
    TControlesCabecalho& cabecalho_;
    TControlesPartes& paginas_;
    TControlesItem& linhaItem_;
    TControlesTotais& totais_;
    TControlesBotoes& botoes_;
    TAreasTela& a_;
    // The background picture of the item list ("icones/transparente.jpg"); null when absent.
    QPixmap fundoLista_;
};

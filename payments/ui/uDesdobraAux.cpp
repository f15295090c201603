#include "payments/ui/uDesdobraAux.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "customers/uClass_Cliente.h"
#include "customers/uClass_Convenio.h"
#include "customers/uClass_View_Clientes.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uAPIviacep.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_Banco.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_ContaBancaria.h"
#include "masterdata/uClass_Fornecedor.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QColor kAmareloClaro(0xFF, 0xFF, 0xB0);  // B0FFFF in blue-green-red order

// The entry classes that take the light yellow while focused.
bool ClasseColorida(const QString& classe) {
    static const QStringList classes = {"TEDIT", "TMEMO", "TCURRENCYEDIT", "TDATEEDIT", "TMASKEDIT"};
    return classes.contains(classe);
}

void Aviso(const QString& texto) {
    Mensagem(0, texto, 0, 0);
}

}  // namespace

TEstadoDesdobraAux::TEstadoDesdobraAux(const TReg_DesdobraAux& entrada,
                                       const TReg_ParametrosModulo& parametros,
                                       const TComplementoDesdobraAux& complemento)
    : Entrada(entrada), Parametros(parametros), Complemento(complemento) {}

QString TEstadoDesdobraAux::ModoChamador() const {
    return Win1252::decode(Parametros.modo.bytes());
}

// ---- frame ---------------------------------------------------------------------------------

TfDesdobraAux::TfDesdobraAux(std::unique_ptr<TEstadoDesdobraAux> estado, QWidget* parent)
    : QDialog(parent), estado_(std::move(estado)) {
    setObjectName(QStringLiteral("fDesdobraAux"));
    setWindowTitle(QStringLiteral("Informações Complementares"));
    setModal(true);
    MontaPagina();
}

TfDesdobraAux::~TfDesdobraAux() {
    // The controls go before their page, and their last events do not reach it.
    destruindo_ = true;
    delete book_;
    book_ = nullptr;
}

namespace {
// The page classes in book order (the names are the framework's list).
const DesdobraAux::FabricaPagina kFabricas[kQtdePaginasDesdobraAux] = {
    DesdobraAux::Nova_PaginaTeleEntrega,
    DesdobraAux::Nova_PaginaLimiteCredito,
    DesdobraAux::Nova_PaginaChequePre,
    DesdobraAux::Nova_PaginaMensagem,
    DesdobraAux::Nova_PaginaContinuo,
    DesdobraAux::Nova_PaginaDependentes,
    DesdobraAux::Nova_PaginaEntradaVenda,
    DesdobraAux::Nova_PaginaJuroVenda,
    DesdobraAux::Nova_PaginaInfoLote,
    DesdobraAux::Nova_PaginaFGCentralTE,
    DesdobraAux::Nova_PaginaCPF_CNPJ_Cliente,
    DesdobraAux::Nova_PaginaEnderecoCliente,
    DesdobraAux::Nova_PaginaChequeCPA,
    DesdobraAux::Nova_PaginaTransportadora,
    DesdobraAux::Nova_PaginaMultiplosLotes,
    DesdobraAux::Nova_PaginaNFVinculada,
    DesdobraAux::Nova_PaginaDesdobraValorVendaPBM,
    DesdobraAux::Nova_PaginaGetCliente,
    DesdobraAux::Nova_PaginaMotivoPerda,
    DesdobraAux::Nova_PaginaVendaComSubsidio,
    DesdobraAux::Nova_PaginaCPF_CNPJ_Endereco_Cliente,
    DesdobraAux::Nova_PaginaNFCeModoEmissao,
    DesdobraAux::Nova_PaginaNFCeDesdobraValor,
    DesdobraAux::Nova_PaginaNFCeDisponibilidade,
    DesdobraAux::Nova_PaginaEmailLinkPagamento,
    DesdobraAux::Nova_PaginaDestinatario,
};
}  // namespace

QWidget* TPaginaDesdobraAux::Criar() {
    pagina_ = Montar();
    return pagina_;
}
QDialog& TPaginaDesdobraAux::Form() {
    return form_;
}
QStackedWidget* TPaginaDesdobraAux::Livro() {
    return form_.book_;
}
bool& TPaginaDesdobraAux::Ocupado() {
    return form_.ocupado_;
}
void TPaginaDesdobraAux::PedeFechamento() {
    form_.PedeFechamento();
}
void TPaginaDesdobraAux::EscNaPagina(QWidget* w, bool primeiro) {
    form_.EscNaPagina(w, primeiro);
}
void TPaginaDesdobraAux::ProximoControle(QWidget* w, bool avancar) {
    form_.ProximoControle(w, avancar);
}
void TPaginaDesdobraAux::ConsultaF2(QLineEdit* edit, quint8 tipo, const QString& filtro) {
    form_.ConsultaF2(edit, tipo, filtro);
}
void TPaginaDesdobraAux::ConsultaBairroF2(QLineEdit* bairro, QLineEdit* codCidade) {
    form_.ConsultaBairroF2(bairro, codCidade);
}

void TfDesdobraAux::MontaPagina() {
    book_ = new QStackedWidget(this);
    book_->setObjectName(QStringLiteral("BookDesdobraAux"));
    // Option 0 and options above 31 get the first page, without its set-up.
    const int indice = std::max(0, Get_IndicePaginaDesdobraAux(estado_->Entrada.Opcao));
    pagina_ = kFabricas[indice](*this);
    QWidget* pagina = pagina_->Criar();
    pagina->setObjectName(Get_NomePaginaDesdobraAux(indice));
    book_->addWidget(pagina);
    resize(640, 430);
    book_->setGeometry(rect());
}

void TfDesdobraAux::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    book_->setGeometry(rect());
    FormShow();
}

void TfDesdobraAux::FormShow() {
    ocupado_ = true;
    try {
        TEstadoDesdobraAux& estado = *estado_;
        estado.DispensarLotesAntigos = false;
        const QString modo = estado.ModoChamador();
        estado.ModuloTransferencia =
            modo == QLatin1String("FROM_MRQ410") || modo == QLatin1String("FROM_MRQ415");
        pagina_->AoExibir();
        Bloqueia_Entrada(false);
        // The form previews every key of its controls and colours the entry controls.
        for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
        estado.DataHoraServidor = H_D_S(1, ParametrosHost::FilialLogada(), 0);
        const bool dispensar = estado.Entrada.Campos[6].trimmed() == QLatin1String("DISPENSAR_LOTES_ANTIGOS");
        const int opcao = estado.Entrada.Opcao;
        if (opcao == 10 || opcao == 16) estado.DispensarLotesAntigos = dispensar;
        pagina_->Atualizar(opcao);
        estado.Resposta.AlterouEntrega = 0;
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("onshow"), e);
    }
    ocupado_ = false;
}

void TfDesdobraAux::PedeFechamento() {
    QMetaObject::invokeMethod(this, &TfDesdobraAux::Fechar, Qt::QueuedConnection);
}

namespace {
// Pages whose cancel answers nothing at all: the answers go back to what the reset at open gave.
bool CancelaLimpa(int opcao) {
    switch (opcao) {
        case 7:
        case 14:
        case 18:
        case 19:
        case 22:
        case 24:
        case 25:
        case 30:
        case 31:
            return true;
        default:
            return false;
    }
}
}  // namespace

void TfDesdobraAux::Fechar() {
    if (!isVisible()) return;
    if (FormCloseQuery()) {
        TEstadoDesdobraAux& estado = *estado_;
        if (estado.Resposta.Confirmado == 0 && CancelaLimpa(estado.Entrada.Opcao)) {
            estado.Resposta = estado.RespostaAbertura;
            if (estado.Entrada.Opcao == 30) estado.Resposta.Campos[0] = QStringLiteral("0");
        }
        fechando_ = true;
        QDialog::done(estado.Resposta.Confirmado ? QDialog::Accepted : QDialog::Rejected);
        fechando_ = false;
    }
}

void TfDesdobraAux::reject() {
    Fechar();
}

void TfDesdobraAux::closeEvent(QCloseEvent* ev) {
    if (fechando_ || FormCloseQuery())
        ev->accept();
    else
        ev->ignore();
}

bool TfDesdobraAux::FormCloseQuery() {
    TReg_DesdobraAux& resposta = estado_->Resposta;
    if (resposta.Confirmado == 0) return true;
    const int op = estado_->Entrada.Opcao;
    const QString status = pagina_->Validar(op);
    if (status.isEmpty()) return true;
    // A refused confirmation of these pages does not stand: a later close answers nothing.
    if (op == 2 || op == 5 || op == 6 || CancelaLimpa(op)) resposta.Confirmado = 0;
    if (status != QLatin1String("--ERRO DEFAULT")) Aviso(status);
    return false;
}

bool TfDesdobraAux::eventFilter(QObject* obj, QEvent* ev) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (destruindo_ || !w || w == this || !isAncestorOf(w)) return QDialog::eventFilter(obj, ev);
    return EventoDaPagina(w, ev);
}

bool TfDesdobraAux::EventoDaPagina(QWidget* w, QEvent* ev) {
    TPaginaDesdobraAux& pagina = *pagina_;
    switch (ev->type()) {
        case QEvent::FocusIn:
            ControleEnter(w);
            pagina.Foco(w, true);
            break;
        case QEvent::FocusOut:
            ControleExit(w);
            pagina.Foco(w, false);
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (FormKeyDown(k) || FormKeyPress(k)) return true;
            if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && ovtCRMpsiKeyDown(w))
                return true;
            if (pagina.Tecla(w, k)) return true;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape)
                return true;
            break;
        }
        case QEvent::KeyRelease:
            if (FormKeyUp(static_cast<QKeyEvent*>(ev))) return true;
            break;
        case QEvent::MouseButtonDblClick:
            if (pagina.DuploClique(w)) return true;
            break;
        default:
            break;
    }
    return QDialog::eventFilter(w, ev);
}

void TfDesdobraAux::keyPressEvent(QKeyEvent* ev) {
    // A page whose controls are all locked leaves the keys to the form.
    if (FormKeyDown(ev) || FormKeyPress(ev)) return;
    if (ev->key() == Qt::Key_Escape) {
        estado_->Resposta.Confirmado = 0;
        PedeFechamento();
        return;
    }
    QDialog::keyPressEvent(ev);
}

bool TfDesdobraAux::FormKeyDown(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_F12 && ev->modifiers() == Qt::NoModifier && pagina_->TeclaF12()) return true;
    if (ev->key() != Qt::Key_F4 || ev->modifiers() != Qt::NoModifier) return false;
    const std::optional<QString> status = pagina_->ValidarF4(estado_->Entrada.Opcao);
    if (!status) return true;
    if (!status->isEmpty())
        Aviso(*status);
    else
        PedeFechamento();
    return true;
}

bool TfDesdobraAux::FormKeyPress(QKeyEvent* ev) {
    const int op = estado_->Entrada.Opcao;
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    const bool esc = ev->key() == Qt::Key_Escape;
    if (!enter && !esc) return false;
    switch (op) {
        case 1:
        case 6:
            estado_->Resposta.Confirmado = enter ? 1 : 0;
            PedeFechamento();
            return true;
        case 3:
        case 4:
        case 8:
        case 9:
        case 23:
        case 29:
            PedeFechamento();
            return true;
        default:
            return false;
    }
}

bool TfDesdobraAux::FormKeyUp(QKeyEvent* ev) {
    // Alt alone held: the dialog takes the key whatever it means on the page.
    if (ev->modifiers() != Qt::AltModifier || ev->key() == Qt::Key_Alt) return false;
    pagina_->TeclaAlt(ev->key());
    // Alt+O, Alt+F and Alt+J reach the buttons and boxes through their own accelerators.
    return true;
}

void TfDesdobraAux::ControleEnter(QWidget* w) {
    const QString classe = Nome_Classe(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (ClasseColorida(classe) && !e->isReadOnly()) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, kAmareloClaro);
            e->setPalette(p);
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        QPalette p = c->palette();
        p.setColor(QPalette::Button, Qt::red);
        c->setPalette(p);
    }
}

void TfDesdobraAux::ControleExit(QWidget* w) {
    const QString classe = Nome_Classe(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (ClasseColorida(classe) && !e->isReadOnly()) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, palette().color(QPalette::Base));
            e->setPalette(p);
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        QPalette p = c->palette();
        p.setColor(QPalette::Button, palette().color(QPalette::Button));
        c->setPalette(p);
    }
}

void TfDesdobraAux::ProximoControle(QWidget* w, bool avancar) {
    QWidget* alvo = w;
    // The chain runs through the whole form: go round it once, back to where it started.
    for (;;) {
        alvo = avancar ? alvo->nextInFocusChain() : alvo->previousInFocusChain();
        if (!alvo || alvo == w) return;
        if (alvo->isVisible() && alvo->isEnabled() && (alvo->focusPolicy() & Qt::TabFocus) &&
            book_->currentWidget()->isAncestorOf(alvo)) {
            alvo->setFocus(avancar ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TfDesdobraAux::ovtCRMpsiKeyDown(QWidget* w) {
    return pagina_->TeclaF2(w);
}

void TfDesdobraAux::ConsultaBairroF2(QLineEdit* bairro, QLineEdit* codCidade) {
    // The page shows code 0 for a record without a city: that is no city either.
    const QString cidade = codCidade->text().trimmed();
    if (cidade.toInt() > 0)
        ConsultaF2(bairro, TipoConsulta::kBairros, cidade);
    else if (Pergunta(QStringLiteral("Selecione uma cidade. Deseja seleciona-la agora?"),
                      QStringLiteral("Falta cidade"), true) == 'S')
        ConsultaF2(codCidade, TipoConsulta::kCidades, QString());
}

void TfDesdobraAux::ConsultaF2(QLineEdit* edit, quint8 tipo, const QString& filtro) {
    TReg_EntradaConsultaPadrao entrada;
    Init_RetornoConsultaPadrao(entrada);
    entrada.filtro.set(Win1252::encode(filtro));
    entrada.modo = 1;
    TReg_RetornoConsultaPadrao retorno;
    Criar_Consulta_Geral(tipo, entrada, estado_->Parametros, QString(), QString(), 0, retorno);
    const QString codigo = CodigoConsulta(retorno);
    if (codigo.isEmpty()) return;
    edit->setText(codigo);
    edit->setFocus();
    // Validated as if the code had been typed and Enter pressed.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(edit, &enter);
}

// ---- entries -------------------------------------------------------------------------------

namespace {

// Puts the host's processing dialog aside while the dialog is up and brings it back after.
struct Processando {
    bool estava = false;
    QByteArray buffer = QByteArray(4096, '\0');
    Processando() {
        if (Exibindo_Processando()) {
            Comando_Processando(buffer.data());
            estava = true;
            Fechar_Processando();
        }
    }
    ~Processando() {
        if (estava) Mostrar_Processando(0, buffer.constData(), 1);
    }
};

// The state of a call of the general or the lots entry, as the dialog starts from it.
std::unique_ptr<TEstadoDesdobraAux> EstadoAbertura(const TReg_DesdobraAux& entrada,
                                                   const TReg_ParametrosModulo& parametros,
                                                   const TComplementoDesdobraAux& complemento,
                                                   bool lotesVcto) {
    auto estado = std::make_unique<TEstadoDesdobraAux>(entrada, parametros, complemento);
    TReg_DesdobraAux& r = estado->Resposta;
    if (lotesVcto) {
        r = entrada;
        r.Confirmado = 0;
        r.Texto.clear();
        for (int i = 0; i < TReg_DesdobraAux::kQtdeCampos - 1; ++i) r.Campos[i].clear();
        r.Valor = Currency();
        r.AlterouEntrega = 0;
        return estado;
    }
    r = Inicia_RespostaDesdobraAux(entrada);
    estado->RespostaAbertura = r;
    if (entrada.Opcao == 27)
        estado->ValorTextoLongo = Currency::parse(entrada.Texto.trimmed()).value_or(Currency());
    if (entrada.Opcao == 28 || entrada.Opcao == 30) estado->TextoLongo = entrada.Texto;
    return estado;
}

void Executa(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
             const TComplementoDesdobraAux& complemento, const QString& produto, TReg_DesdobraAux& saida,
             bool& liberouLoteAntigo, bool lotesVcto) {
    const QString nome =
        lotesVcto ? QStringLiteral("Criar_DesdobraAux_LotesVcto") : QStringLiteral("Criar_DesdobraAux");
    const QString metodo = nome.toUpper();
    const QString opcao = QString::number(entrada.Opcao);
    AddLogFile(QStringLiteral("INICIO - %1: Opção=%2").arg(nome, opcao), QStringLiteral("desdobra_auxiliar"),
               metodo);
    Processando processando;
    std::unique_ptr<TfDesdobraAux> form;
    auto fim = qScopeGuard([&] {
        // A supervisor's release stands also when the dialog was cancelled.
        if (form) liberouLoteAntigo = form->Estado().LiberouLoteAntigo;
        form.reset();
        AddLogFile(QStringLiteral("FIM - %1: Opção=%2").arg(nome, opcao), QStringLiteral("desdobra_auxiliar"),
                   metodo);
    });
    std::unique_ptr<TEstadoDesdobraAux> estado = EstadoAbertura(entrada, parametros, complemento, lotesVcto);
    estado->LiberouLoteAntigo = liberouLoteAntigo;
    if (lotesVcto) estado->ProdutoLotes = produto;
    form = std::make_unique<TfDesdobraAux>(std::move(estado));
    if (entrada.Width > 0 && entrada.Height > 0) form->resize(entrada.Width, entrada.Height);
    form->move(entrada.Left, entrada.Top);
    if (!lotesVcto) {
        if (entrada.Left == 0 && entrada.Top == 0) {
            if (QScreen* tela = QGuiApplication::primaryScreen())
                form->move(tela->geometry().center() - form->rect().center());
        }
        Bloqueia_Entrada(false);
    }
    form->exec();
    saida = form->Estado().Resposta;
}

}  // namespace

void Criar_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       TReg_DesdobraAux& saida, const TComplementoDesdobraAux& complemento) {
    // A release of an older lot serves this dialog only: the caller keeps none.
    bool liberouLoteAntigo = false;
    Executa(entrada, parametros, complemento, QString(), saida, liberouLoteAntigo, false);
}

void Criar_DesdobraAux_LotesVcto(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                 const QString& produto, TReg_DesdobraAux& saida, bool& liberouLoteAntigo) {
    Executa(entrada, parametros, {}, produto, saida, liberouLoteAntigo, true);
}

bool Criar_DesdobraAux_TeleEntrega_NEW(TReg_DadosTeleEntrega& reg, const TReg_ParametrosModulo& parametros,
                                       bool BloqueiaTaxa) {
    const QString metodo = QStringLiteral("CRIAR_DESDOBRAAUX_TELEENTREGA_NEW");
    AddLogFile(QStringLiteral("INICIO - Criar_DesdobraAux_TeleEntrega_NEW"),
               QStringLiteral("desdobra_auxiliar"), metodo);
    Processando processando;
    std::unique_ptr<TfDesdobraAux> form;
    auto fim = qScopeGuard([&] {
        form.reset();
        AddLogFile(QStringLiteral("FIM - Criar_DesdobraAux_TeleEntrega_NEW"),
                   QStringLiteral("desdobra_auxiliar"), metodo);
    });
    TReg_DesdobraAux entrada;
    entrada.Opcao = 21;
    auto estado = std::make_unique<TEstadoDesdobraAux>(entrada, parametros);
    estado->TeleEntrega = reg;
    estado->BloqueiaTaxa = BloqueiaTaxa;
    form = std::make_unique<TfDesdobraAux>(std::move(estado));
    form->move(reg.PosicaoX - form->width(), reg.PosicaoY - form->height());
    Bloqueia_Entrada(false);
    form->exec();
    reg = form->Estado().TeleEntrega;
    return form->Estado().ResultadoTeleEntrega;
}

namespace {
// The module's lower subsystems open the dialog through the framework.
[[maybe_unused]] const bool g_Registrado =
    (AberturaDesdobraAux::Set_Abridor(
         [](const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
            TReg_DesdobraAux& saida) { Criar_DesdobraAux(entrada, parametros, saida); }),
     true);
}  // namespace

QLabel* DesdobraAux::Rotulo(QWidget* pagina, const char* nome, const QString& texto, int x, int y) {
    auto* l = new QLabel(texto, pagina);
    l->setObjectName(QString::fromLatin1(nome));
    l->move(x, y);
    return l;
}

QLabel* DesdobraAux::Titulo(QWidget* pagina, const char* nome, const QString& texto) {
    QLabel* titulo = Rotulo(pagina, nome, texto, 10, 6);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    if (!texto.isEmpty()) titulo->adjustSize();
    return titulo;
}

QLabel* DesdobraAux::Fundo(QWidget* pagina, const char* nome) {
    auto* l = new QLabel(pagina);
    l->setObjectName(QString::fromLatin1(nome));
    l->setScaledContents(true);
    l->setGeometry(0, 0, 640, 430);
    return l;
}

void TfDesdobraAux::EscNaPagina(QWidget* w, bool primeiro) {
    if (primeiro) {
        estado_->Resposta.Confirmado = 0;
        PedeFechamento();
    } else {
        ProximoControle(w, false);
    }
}

void DesdobraAux::SoExibe(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* e : edits) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
}

void DesdobraAux::OrdemTab(std::initializer_list<QWidget*> ordem) {
    QWidget* anterior = nullptr;
    for (QWidget* w : ordem) {
        if (anterior) QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}

QWidget* DesdobraAux::PainelComLinha(QWidget* pagina, const char* nome, const char* nomeLinha, int y,
                                     int altura, int larguraLinha) {
    auto* painel = new QWidget(pagina);
    painel->setObjectName(QString::fromLatin1(nome));
    painel->setGeometry(0, y, 640, altura);
    auto* linha = new QFrame(painel);
    linha->setObjectName(QString::fromLatin1(nomeLinha));
    linha->setFrameShape(QFrame::HLine);
    linha->setGeometry(20, 0, larguraLinha, 4);
    return painel;
}

void DesdobraAux::AbreCadastro(const TReg_ParametrosModulo& parametros, const QString& modulo) {
    TReg_RetornoModulo retorno{};
    CriarDLL(retorno, parametros, modulo, 1, false, 1);
}

Currency DesdobraAux::Valor(const QString& texto) {
    if (texto.trimmed().isEmpty()) return Currency();
    const std::optional<Currency> v = Currency::parse(texto.trimmed());
    if (!v) throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    return *v;
}

QLineEdit* DesdobraAux::Edit(QWidget* pagina, const char* nome, int x, int y, int w, int max) {
    auto* e = new QLineEdit(pagina);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y, w, 22);
    if (max > 0) e->setMaxLength(max);
    return e;
}

TDateEdit* DesdobraAux::EditData(QWidget* pagina, const char* nome, int x, int y, int w) {
    auto* e = new TDateEdit(pagina);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y, w, 22);
    e->setMaxLength(10);
    return e;
}

TCurrencyEdit* DesdobraAux::Moeda(QWidget* pagina, const char* nome, int x, int y, int w, int casas) {
    auto* e = new TCurrencyEdit(pagina);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y, w, 22);
    e->SetDecimalPlaces(casas);
    e->SetDisplayFormat(casas == 0 ? QStringLiteral("0") : QStringLiteral("0.00"));
    return e;
}

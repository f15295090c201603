// Home-delivery page (option 21, notebook page 0) of the complementary-information dialog: the
// set-up from the delivery record, the switch between the customer's addresses, the fee and total,
// the checks on Enter and at confirmation, and the postal-code query.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <functional>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "customers/uClass_Cliente.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uAPIviacep.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Parametros.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QColor kBranco(0xFF, 0xFF, 0xFF);

QIcon FiguraCEP(int figura) {
    static const QColor cores[] = {QColor(0xA0, 0xA0, 0xA0), QColor(0x20, 0xA0, 0x40),
                                   QColor(0xD0, 0x30, 0x30)};
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cores[figura]);
    g.setPen(Qt::NoPen);
    g.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

// The typed code as a number, 0 when it is not one.
std::int32_t Numero(const QLineEdit* e) {
    return e->text().trimmed().toInt();
}

void PoeFundo(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

// Read-only with the button-face colour, or editable in white.
void TravaTaxa(QWidget* w, bool travar) {
    Habilita_Controle(w, travar);
    PoeFundo(w, travar ? QApplication::palette().color(QPalette::Button) : kBranco);
}

using DesdobraAux::AbreCadastro;

}  // namespace

namespace {
// Option 21 (and the first page of option 0): the home delivery of a sale or transfer. The record
// it works on, the fee lock and the result are the call's, in the dialog's state.
class TPaginaTeleEntrega : public TPaginaDesdobraAux {
public:
    explicit TPaginaTeleEntrega(TfDesdobraAux& form) : TPaginaDesdobraAux(form) {
        // Options above 31 show this page too, without the objects of the delivery.
        const int op = estado_.Entrada.Opcao;
        if (op != 0 && op != 21) return;
        cidade_ = std::make_unique<TClass_Cidade>(2);
        bairro_ = std::make_unique<TClass_Bairro>(3);
        faixaTE_ = std::make_unique<TClass_FaixaTE>(4);
        regiao_ = std::make_unique<TClass_Regiao>(4);
        viacep_ = std::make_unique<TAPIViacep>();
    }
    void Atualizar(int opcao) override {
        if (opcao == 21) Update_InputTeleEntega_NEW();
    }
    QString Validar(int opcao) override { return opcao == 21 ? Valida_TeleEntrega() : QString(); }
    std::optional<QString> ValidarF4(int opcao) override {
        if (opcao != 21) return std::nullopt;
        return Valida_TeleEntrega();
    }
    bool Tecla(QWidget* w, QKeyEvent* ev) override {
        const int op = estado_.Entrada.Opcao;
        return (op == 0 || op == 21) && pagina_->isAncestorOf(w) && ovtTelefoneKeyPress(w, ev);
    }
    bool TeclaF2(QWidget* w) override {
        if (w == ovtCidade_)
            ConsultaF2(ovtCidade_, TipoConsulta::kCidades, QString());
        else if (w == ovtBairro_)
            ConsultaBairroF2(ovtBairro_, ovtCidade_);
        else
            return false;
        return true;
    }
    void Foco(QWidget* w, bool entrou) override {
        if (entrou && w == ovtCEP_) ovtCEPEnter();
    }

private:
    QWidget* Montar() override { return MontaTeleEntrega(); }
    void LigaTeleEntrega();
    // The confirmation check (F4 and a confirmed close) and the Enter routine of its city,
    // neighbourhood, hour, branch and fee fields.
    QWidget* MontaTeleEntrega();
    void MarcaAlteracaoTE(QWidget* origem);
    void Update_InputTeleEntega_NEW();
    void TravaComplementoTE();
    void Mostra_NomesTE();
    void MostraTotalTE();
    void RecalculaTaxaTE();
    void BoxOpcaoEntregaChange(int indice);
    QString Valida_TeleEntrega();
    bool CampoTeleEntrega(QWidget* w) const;
    bool ValidaCidadeTE();
    bool ValidaBairroTE();
    bool CidadeAtivaTE();
    QWidget* UltimoCampoTE() const;
    bool Valida_CamposTeleEntrega(QWidget* sender);
    void ovtHoraNegociadaEsc();
    bool ovtTelefoneKeyPress(QWidget* w, QKeyEvent* ev);
    void StatusCEP(int figura, const QString& dica);
    void ovtCEPEnter();
    void CEPNaoLocalizado();
    void CadastroBairroCEP(const QString& nomeBairro, const QString& nomeCidade);
    void imgStatusCepClick();

    QComboBox* BoxOpcaoEntrega_ = nullptr;
    QLineEdit *ovtTelefone_ = nullptr, *ovtCEP_ = nullptr, *ovtEndereco_ = nullptr,
              *ovtEnderecoNum_ = nullptr, *ovtCidade_ = nullptr, *ovtDCidade_ = nullptr,
              *ovtBairro_ = nullptr, *ovtDBairro_ = nullptr, *ovtDUF_ = nullptr, *ovtcomplemento_ = nullptr,
              *ovtProximo_ = nullptr, *ovtObs1_ = nullptr, *ovtObs2_ = nullptr, *ovtHoraNegociada_ = nullptr;
    TDateEdit* ovtDataNegociada_ = nullptr;
    TCurrencyEdit *ovtFilialTE_ = nullptr, *ovtVlrEntrega_ = nullptr, *ovtTotalVenda_ = nullptr;
    QLabel *lblFilialTE_ = nullptr, *lblVlrEntrega_ = nullptr, *lblTotalVenda_ = nullptr;
    QToolButton* imgStatusCep_ = nullptr;
    QLabel* imgFundoTE_ = nullptr;
    int opcaoLembrada_ = 0;
    int marcaOpcao_ = 0, marcaBairro_ = 0, marcaFilial_ = 0;  // edited marks, 0 when not edited
    bool enterPendente_ = false;                              // Enter pressed once on the page's last field
    QString ultimoCEP_;                                       // the postal code queried last
    // The city and the neighbourhood (with its city) last found by the page's readings.
    std::int32_t cidadeLida_ = 0, bairroLido_ = 0, cidadeDoBairroLido_ = 0;
    std::unique_ptr<TClass_Cidade> cidade_;
    std::unique_ptr<TClass_Bairro> bairro_;
    std::unique_ptr<TClass_FaixaTE> faixaTE_;
    std::unique_ptr<TClass_Regiao> regiao_;
    std::unique_ptr<TAPIViacep> viacep_;
};
}  // namespace

QWidget* TPaginaTeleEntrega::MontaTeleEntrega() {
    auto* p = new QWidget;
    const auto rotulo = std::bind_front(DesdobraAux::Rotulo, p);
    const auto edit = std::bind_front(DesdobraAux::Edit, p);
    const auto moeda = std::bind_front(DesdobraAux::Moeda, p);
    imgFundoTE_ = new QLabel(p);
    imgFundoTE_->setObjectName(QStringLiteral("imgFundoTE"));
    rotulo("lblOpcaoEntrega", QStringLiteral("Opção de Entrega"), 10, 8);
    BoxOpcaoEntrega_ = new QComboBox(p);
    BoxOpcaoEntrega_->setObjectName(QStringLiteral("BoxOpcaoEntrega"));
    BoxOpcaoEntrega_->setGeometry(10, 24, 200, 22);
    BoxOpcaoEntrega_->addItems(
        {QStringLiteral("Endereço Principal"), QStringLiteral("Endereço do Trabalho")});
    rotulo("lblTelefone", QStringLiteral("Telefone"), 220, 8);
    ovtTelefone_ = edit("ovtTelefone", 220, 24, 130, 14);
    rotulo("lblCEP", QStringLiteral("CEP"), 360, 8);
    // Room for a code typed with its dot and hyphen; the query takes its 8 digits.
    ovtCEP_ = edit("ovtCEP", 360, 24, 90, 10);
    imgStatusCep_ = new QToolButton(p);
    imgStatusCep_->setObjectName(QStringLiteral("imgStatusCep"));
    imgStatusCep_->setGeometry(454, 24, 22, 22);
    imgStatusCep_->setFocusPolicy(Qt::NoFocus);
    imgStatusCep_->setAutoRaise(true);
    QObject::connect(imgStatusCep_, &QToolButton::clicked, &form_, [this] { imgStatusCepClick(); });
    rotulo("lblEndereco", QStringLiteral("Logradouro"), 10, 54);
    ovtEndereco_ = edit("ovtEndereco", 10, 70, 400, 40);
    rotulo("lblEnderecoNum", QStringLiteral("Nr."), 420, 54);
    ovtEnderecoNum_ = edit("ovtEnderecoNum", 420, 70, 60, 6);
    rotulo("lblCidade", QStringLiteral("Cidade [F2]"), 10, 100);
    // City codes of the master data are IBGE codes of seven digits.
    ovtCidade_ = edit("ovtCidade", 10, 116, 70, 7);
    ovtDCidade_ = edit("ovtDCidade", 85, 116, 290, 0);
    ovtDUF_ = edit("ovtDUF", 380, 116, 36, 2);
    rotulo("lblBairro", QStringLiteral("Bairro [F2]"), 10, 146);
    ovtBairro_ = edit("ovtBairro", 10, 162, 70, 6);
    ovtDBairro_ = edit("ovtDBairro", 85, 162, 290, 0);
    for (QLineEdit* e : {ovtDCidade_, ovtDUF_, ovtDBairro_}) Habilita_Controle(e, true);
    rotulo("lblComplemento", QStringLiteral("Complemento"), 10, 192);
    ovtcomplemento_ = edit("ovtcomplemento", 10, 208, 300, 40);
    rotulo("lblProximo", QStringLiteral("Próximo"), 320, 192);
    ovtProximo_ = edit("ovtProximo", 320, 208, 250, 30);
    rotulo("lblObs", QStringLiteral("Observações"), 10, 238);
    ovtObs1_ = edit("ovtObs1", 10, 254, 560, 120);
    ovtObs2_ = edit("ovtObs2", 10, 280, 560, 120);
    rotulo("lblDataNegociada", QStringLiteral("Data Negociada"), 10, 310);
    ovtDataNegociada_ = new TDateEdit(p);
    ovtDataNegociada_->setObjectName(QStringLiteral("ovtDataNegociada"));
    ovtDataNegociada_->setGeometry(10, 326, 110, 22);
    rotulo("lblHoraNegociada", QStringLiteral("Hora"), 130, 310);
    ovtHoraNegociada_ = edit("ovtHoraNegociada", 130, 326, 60, 0);
    ovtHoraNegociada_->setInputMask(QStringLiteral("99:99;_"));
    ovtHoraNegociada_->setProperty(kPropClasseControle, QStringLiteral("TMASKEDIT"));
    lblFilialTE_ = rotulo("lblFilialTE", QStringLiteral("Filial Entrega"), 200, 310);
    ovtFilialTE_ = moeda("ovtFilialTE", 200, 326, 60, 0);
    ovtFilialTE_->SetMaxValue(Currency::fromInteger(999));
    lblVlrEntrega_ = rotulo("lblVlrEntrega", QStringLiteral("Taxa Entrega R$"), 270, 310);
    ovtVlrEntrega_ = moeda("ovtVlrEntrega", 270, 326, 90, 2);
    ovtVlrEntrega_->SetMaxValue(Currency::fromInteger(99999));
    lblTotalVenda_ = rotulo("lblTotalVenda", QStringLiteral("Valor Total R$"), 385, 310);
    ovtTotalVenda_ = moeda("ovtTotalVenda", 385, 326, 100, 2);
    ovtTotalVenda_->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(lblFilialTE_), static_cast<QWidget*>(ovtFilialTE_),
                       static_cast<QWidget*>(lblVlrEntrega_), static_cast<QWidget*>(ovtVlrEntrega_),
                       static_cast<QWidget*>(lblTotalVenda_), static_cast<QWidget*>(ovtTotalVenda_)})
        w->hide();
    ovtVlrEntrega_->setEnabled(false);
    ovtTotalVenda_->setEnabled(false);
    rotulo("lblTeleEntrega_F4", QStringLiteral("[ F4 - Finaliza ]"), 10, 366);
    rotulo("lblTeleEntrega_Troco",
           QStringLiteral("\"Troco para\"  será  informado  na tela de desdobramento."), 150, 366);
    LigaTeleEntrega();
    StatusCEP(0, QStringLiteral("Informe o Cep para consultar"));
    return p;
}

// The tab order of the page's fields and the handlers that mark them edited.
void TPaginaTeleEntrega::LigaTeleEntrega() {
    QWidget* ordem[] = {
        BoxOpcaoEntrega_,  ovtTelefone_,      ovtCEP_,         ovtEndereco_,   ovtEnderecoNum_, ovtCidade_,
        ovtBairro_,        ovtDUF_,           ovtcomplemento_, ovtProximo_,    ovtObs1_,        ovtObs2_,
        ovtDataNegociada_, ovtHoraNegociada_, ovtFilialTE_,    ovtVlrEntrega_, ovtTotalVenda_};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i) QWidget::setTabOrder(ordem[i], ordem[i + 1]);
    for (QLineEdit* e :
         {ovtTelefone_, ovtEndereco_, ovtEnderecoNum_, ovtBairro_, ovtcomplemento_, ovtProximo_})
        QObject::connect(e, &QLineEdit::textChanged, &form_, [this, e] { MarcaAlteracaoTE(e); });
    QObject::connect(ovtFilialTE_, &QLineEdit::textChanged, &form_, [this] { marcaFilial_ = 1; });
    QObject::connect(BoxOpcaoEntrega_, &QComboBox::activated, &form_,
                     [this](int indice) { BoxOpcaoEntregaChange(indice); });
}

void TPaginaTeleEntrega::MarcaAlteracaoTE(QWidget* origem) {
    estado_.TeleEntrega.AlterouEndereco = 1;
    estado_.Resposta.AlterouEntrega = 1;
    if (origem != ovtcomplemento_ && origem != ovtProximo_) marcaOpcao_ = 1;
    if (origem == ovtBairro_) marcaBairro_ = 1;
}

void TPaginaTeleEntrega::Update_InputTeleEntega_NEW() {
    try {
        Form().setWindowTitle(QStringLiteral("Informações Sobre Tele-Entrega"));
        Carrega_Fundo_Form(&Form(), imgFundoTE_, 1, true);
        {
            TClass_Parametros parametros(1);
            QString status;
            parametros.Consultar_Parametros(ParametrosHost::FilialLogada(), status);
            if (status == Status::kEof) status = QStringLiteral("Filial não localizada.");
            if (!status.isEmpty()) {
                Mensagem(0, status, 0, 0);
                return;
            }
        }
        TReg_DadosTeleEntrega& r = estado_.TeleEntrega;
        if (r.ForcarEnderecoPrincipal) r.OpcaoEntrega = 0;
        BoxOpcaoEntrega_->setCurrentIndex(r.OpcaoEntrega == 0 ? 0 : 1);
        opcaoLembrada_ = BoxOpcaoEntrega_->currentIndex();
        const bool travaEndereco = r.BloqueiaEndereco || r.BloqueiaTudo;
        for (QWidget* w : {static_cast<QWidget*>(BoxOpcaoEntrega_), static_cast<QWidget*>(ovtTelefone_),
                           static_cast<QWidget*>(ovtCEP_), static_cast<QWidget*>(ovtEndereco_),
                           static_cast<QWidget*>(ovtEnderecoNum_), static_cast<QWidget*>(ovtCidade_),
                           static_cast<QWidget*>(ovtBairro_)})
            Habilita_Controle(w, travaEndereco);
        ovtTelefone_->setText(r.Telefone);
        ovtCEP_->setText(r.CEP);
        ovtEndereco_->setText(r.Endereco);
        ovtEnderecoNum_->setText(r.Numero);
        ovtCidade_->setText(QString::number(r.CodCidade));
        ovtBairro_->setText(QString::number(r.CodBairro));
        ultimoCEP_ = ovtCEP_->text();
        marcaBairro_ = 0;
        Mostra_NomesTE();
        ovtcomplemento_->setText(r.Complemento);
        ovtProximo_->setText(r.Proximo);
        TravaComplementoTE();
        ovtObs1_->setText(r.Obs1);
        ovtObs2_->setText(r.Obs2);
        ovtDataNegociada_->SetDate(r.DataNegociada);
        ovtHoraNegociada_->setText(r.HoraNegociada);
        if (r.FilialEntrega > 0) {
            ovtFilialTE_->SetValue(Currency::fromInteger(r.FilialEntrega));
            marcaFilial_ = 0;
            ovtFilialTE_->show();
            lblFilialTE_->show();
            if (r.BloqueiaFilial) TravaTaxa(ovtFilialTE_, true);
        }
        if (r.ModoVenda) {
            for (QWidget* w : {static_cast<QWidget*>(ovtVlrEntrega_), static_cast<QWidget*>(ovtTotalVenda_),
                               static_cast<QWidget*>(lblVlrEntrega_), static_cast<QWidget*>(lblTotalVenda_)})
                w->show();
            ovtVlrEntrega_->setEnabled(true);
            Habilita_Controle(ovtVlrEntrega_, false);
            const int filial = r.FilialEntrega > 0 ? r.FilialEntrega : ParametrosHost::FilialLogada();
            if (ParametrosHost::Ligado(ParametroHost::TaxaEntregaBloqueada) ||
                !faixaTE_->HasProdutoTE(filial) || estado_.BloqueiaTaxa)
                TravaTaxa(ovtVlrEntrega_, true);
            ovtVlrEntrega_->SetValue(r.TaxaEntrega);
            ovtTotalVenda_->SetValue(r.TotalVenda);
        }
        if (r.BloqueiaTudo) {
            if (!ovtVlrEntrega_->isReadOnly()) TravaTaxa(ovtVlrEntrega_, true);
            if (!ovtFilialTE_->isReadOnly()) TravaTaxa(ovtFilialTE_, true);
        }
        r.AlterouEndereco = 0;
        marcaOpcao_ = 0;
        MostraTotalTE();
        if (QWidget* primeiro = Get_ControleExtremo(Livro()->widget(0), true)) primeiro->setFocus();
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        Mostra_Erro(form_.objectName(), QStringLiteral("#1\"") + QString::fromUtf8(e.what()),
                    QStringLiteral("Update_InputTeleEntega_NEW"), e);
    }
}

// Complement and landmark belong to the main address only.
void TPaginaTeleEntrega::TravaComplementoTE() {
    const TReg_DadosTeleEntrega& r = estado_.TeleEntrega;
    const bool trava = r.BloqueiaEndereco || r.BloqueiaTudo || BoxOpcaoEntrega_->currentIndex() != 0;
    Habilita_Controle(ovtcomplemento_, trava);
    Habilita_Controle(ovtProximo_, trava);
}

void TPaginaTeleEntrega::Mostra_NomesTE() {
    ovtDCidade_->clear();
    ovtDBairro_->clear();
    QString status;
    cidade_->Consultar(ovtCidade_->text().trimmed(), false, status);
    if (!status.isEmpty()) return;
    TReg_CARCID cidade;
    cidade_->Get_Registro(cidade);
    cidadeLida_ = cidade.Codigo.toInt();
    bairro_->Consultar({Numero(ovtBairro_), Numero(ovtCidade_)}, true, status);
    if (!status.isEmpty()) return;
    TReg_CADBAI bairro;
    bairro_->Get_Registro(bairro);
    bairroLido_ = bairro.Codigo;
    cidadeDoBairroLido_ = bairro.Cidade;
    ovtDCidade_->setText(cidade.Nome);
    ovtDUF_->setText(cidade.UF);
    ovtDBairro_->setText(bairro.Nome);
}

void TPaginaTeleEntrega::MostraTotalTE() {
    Currency taxa;
    if (!ovtVlrEntrega_->isHidden()) {
        try {
            taxa = ovtVlrEntrega_->Value();
        } catch (const std::exception&) {
            taxa = Currency();
        }
    }
    ovtTotalVenda_->SetValue(estado_.TeleEntrega.TotalVenda + taxa);
}

void TPaginaTeleEntrega::RecalculaTaxaTE() {
    const TReg_DadosTeleEntrega& r = estado_.TeleEntrega;
    if (r.SemRecalculoTaxa) return;
    const std::int32_t filialTE =
        ovtFilialTE_->isHidden() ? 0 : static_cast<std::int32_t>(ovtFilialTE_->Value().truncToInteger());
    const std::int32_t filial = filialTE > 0 ? filialTE : estado_.Parametros.filial;
    bool cobrar = true;
    const Currency taxa = faixaTE_->GetValorTaxaTE(filial, Numero(ovtCidade_), Numero(ovtBairro_),
                                                   r.TotalVenda, r.ModoVenda != 0, cobrar, r.HoraVenda);
    ovtVlrEntrega_->SetValue(taxa);
    TravaTaxa(ovtVlrEntrega_, !cobrar);
    if (ParametrosHost::Ligado(ParametroHost::TaxaEntregaBloqueada)) TravaTaxa(ovtVlrEntrega_, true);
    MostraTotalTE();
}

void TPaginaTeleEntrega::BoxOpcaoEntregaChange(int indice) {
    const std::uint8_t alterou = estado_.TeleEntrega.AlterouEndereco;
    if (marcaOpcao_ && Pergunta(QStringLiteral("Algumas informações do endereço atual sofreram alteração. "
                                               "Deseja alterar a opção de entrega?"),
                                QStringLiteral("Opção de Entrega"), false) != 'S') {
        BoxOpcaoEntrega_->setCurrentIndex(opcaoLembrada_);
        return;
    }
    opcaoLembrada_ = indice;
    TClass_Cliente cliente(3);
    QString status;
    cliente.Consultar(estado_.TeleEntrega.CodConvenio, estado_.TeleEntrega.CodCliente, false, status);
    if (!status.isEmpty()) {
        if (status == Status::kEof) status = QStringLiteral("Cliente não encontrado");
        Mensagem(0, QStringLiteral("Erro ao consultar o cliente: ") + status, 2, 0);
        return;
    }
    const TReg_CARCDC c = cliente.Get_Registro();
    const bool principal = indice == 0;
    ovtTelefone_->setText(principal ? c.cdc_telefone : c.cdc_fone_trab);
    ovtCidade_->setText(QString::number(principal ? c.cdc_cidade : c.cdc_cidade_trab));
    ovtEndereco_->setText(principal ? c.cdc_endereco : c.cdc_ende_trab);
    ovtEnderecoNum_->setText(principal ? c.cdc_endereco_num : c.cdc_num_trab);
    ovtBairro_->setText(QString::number(principal ? c.cdc_bairro : c.cdc_bairro_trab));
    ovtcomplemento_->setText(principal ? c.cdc_complemento : QString());
    ovtProximo_->setText(principal ? c.cdc_proximo : QString());
    TravaComplementoTE();
    Mostra_NomesTE();
    if (marcaBairro_) RecalculaTaxaTE();
    estado_.TeleEntrega.AlterouEndereco = alterou;
    marcaOpcao_ = 0;
}

QString TPaginaTeleEntrega::Valida_TeleEntrega() {
    TReg_DadosTeleEntrega& r = estado_.TeleEntrega;
    r.OpcaoEntrega = static_cast<std::uint8_t>(BoxOpcaoEntrega_->currentIndex() == 1 ? 1 : 0);
    r.Telefone = ovtTelefone_->text().trimmed();
    r.Endereco = ovtEndereco_->text().trimmed();
    r.CEP = ovtCEP_->text().trimmed();
    ultimoCEP_ = r.CEP;
    r.Numero = ovtEnderecoNum_->text().trimmed();
    if (!ovtCidade_->text().trimmed().isEmpty()) r.CodCidade = Numero(ovtCidade_);
    r.NomeCidade = r.CodCidade > 0 ? ovtDCidade_->text().trimmed() : QString();
    if (!ovtBairro_->text().trimmed().isEmpty()) r.CodBairro = Numero(ovtBairro_);
    r.NomeBairro = r.CodBairro > 0 ? ovtDBairro_->text().trimmed() : QString();
    r.Complemento = ovtcomplemento_->text().trimmed();
    r.Proximo = ovtProximo_->text().trimmed();
    r.Obs1 = ovtObs1_->text().trimmed();
    r.Obs2 = ovtObs2_->text().trimmed();
    r.DataNegociada = ovtDataNegociada_->GetDate().date();
    r.HoraNegociada =
        TeleEntrega::HoraVazia(ovtHoraNegociada_->text()) ? QString() : ovtHoraNegociada_->text().trimmed();
    const bool filialVisivel = !ovtFilialTE_->isHidden();
    r.FilialEntrega = filialVisivel ? ovtFilialTE_->text().trimmed().toInt() : 0;
    r.BloqueiaFilial = filialVisivel && ovtFilialTE_->isReadOnly();
    r.TaxaEntrega = Currency::parse(ovtVlrEntrega_->text().trimmed()).value_or(Currency());

    TeleEntrega::Contexto contexto;
    contexto.cidadeLida = cidadeLida_;
    contexto.bairroLido = bairroLido_;
    contexto.cidadeDoBairroLido = cidadeDoBairroLido_;
    contexto.dataServidor = estado_.DataHoraServidor.date();
    contexto.textoFilial = ovtFilialTE_->text();
    contexto.listaFiliais = ParametrosHost::TextoLongo(ParametroHost::ListaFiliais);
    const TeleEntrega::Falha falha = TeleEntrega::Valida_Regras(r, contexto);
    if (!falha.status.isEmpty()) {
        if (auto* w = form_.findChild<QWidget*>(falha.campo)) w->setFocus();
        return falha.status;
    }
    r.CodRegiao = 1;
    r.NomeRegiao = QStringLiteral("GERAL");
    TReg_CARCIDREG regiao;
    QString status;
    regiao_->ConsultaByBairroCidade(r.CodBairro, r.CodCidade, status, regiao);
    if (status.isEmpty()) {
        r.CodRegiao = regiao.Codigo;
        r.NomeRegiao = regiao.Nome;
    }
    estado_.ResultadoTeleEntrega = true;
    return QString();
}

// ---- Enter on the page's code, hour, branch and fee fields ---------------------------------

bool TPaginaTeleEntrega::CampoTeleEntrega(QWidget* w) const {
    return w == ovtCidade_ || w == ovtBairro_ || w == ovtFilialTE_ || w == ovtHoraNegociada_ ||
           w == ovtVlrEntrega_;
}

bool TPaginaTeleEntrega::ValidaCidadeTE() {
    cidade_->Limpa_Cache();
    QString status;
    cidade_->Consultar(ovtCidade_->text().trimmed(), true, status);
    if (status == Status::kEof) {
        if (Pergunta(QStringLiteral("Cidade não localizada ou inativa. Cadastrar Agora?  "),
                     QStringLiteral("Cidade"), false) == 'S') {
            TReg_ParametrosModulo copia = estado_.Parametros;
            copia.reservado1 = 2;  // the module's city page
            AbreCadastro(copia, QStringLiteral("kel410p"));
        }
        return false;
    }
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return false;
    }
    TReg_CARCID cidade;
    cidade_->Get_Registro(cidade);
    cidadeLida_ = cidade.Codigo.toInt();
    ovtDCidade_->setText(cidade.Nome);
    ovtDUF_->setText(cidade.UF);
    return true;
}

bool TPaginaTeleEntrega::ValidaBairroTE() {
    TReg_CARCID cidade;
    cidade_->Get_Registro(cidade);
    QString status;
    bairro_->Consultar({Numero(ovtBairro_), cidade.Codigo.toInt()}, true, status);
    if (status == Status::kEof) {
        if (Pergunta(QStringLiteral("Bairro não localizado para a cidade informada. Deseja cadastrar agora?"),
                     QStringLiteral("Cadastrar"), true) == 'S')
            AbreCadastro(estado_.Parametros, QStringLiteral("gul418p"));
        return false;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Class_Bairro.Consultar"));
        return false;
    }
    TReg_CADBAI bairro;
    bairro_->Get_Registro(bairro);
    bairroLido_ = bairro.Codigo;
    cidadeDoBairroLido_ = bairro.Cidade;
    ovtDBairro_->setText(bairro.Nome);
    if (marcaBairro_) RecalculaTaxaTE();
    return true;
}

// The hour and the fee need an active city; an empty city field is asked for at once.
bool TPaginaTeleEntrega::CidadeAtivaTE() {
    const QString codigo = ovtCidade_->text().trimmed();
    if (!codigo.isEmpty() && cidade_->cidadeAtiva(codigo, estado_.Parametros, false)) return true;
    Mensagem(0, QStringLiteral("Selecione uma Cidade"), 0, 0);
    ovtCidade_->setFocus();
    return false;
}

QWidget* TPaginaTeleEntrega::UltimoCampoTE() const {
    QWidget* ordem[] = {ovtVlrEntrega_,  ovtFilialTE_, ovtHoraNegociada_, ovtDataNegociada_, ovtObs2_,
                        ovtObs1_,        ovtProximo_,  ovtcomplemento_,   ovtBairro_,        ovtCidade_,
                        ovtEnderecoNum_, ovtEndereco_, ovtCEP_,           ovtTelefone_};
    for (QWidget* w : ordem)
        if (!w->isHidden() && w->isEnabled() && !Controle_Bloqueado(w)) return w;
    return nullptr;
}

bool TPaginaTeleEntrega::Valida_CamposTeleEntrega(QWidget* sender) {
    if (sender == ovtCidade_) {
        if (!ovtCidade_->text().trimmed().isEmpty() && !ValidaCidadeTE()) return false;
    } else if (sender == ovtBairro_) {
        const bool semCidade = ovtCidade_->text().trimmed().isEmpty();
        const bool semBairro = ovtBairro_->text().trimmed().isEmpty();
        if (semBairro && !semCidade) {
            ovtBairro_->setFocus();
            return false;
        }
        if (!semBairro && !ValidaBairroTE()) return false;
    } else if (sender == ovtHoraNegociada_) {
        const QString hora = ovtHoraNegociada_->text();
        if (!TeleEntrega::HoraVazia(hora) && !TeleEntrega::HoraValida(hora)) {
            Mensagem(0, QStringLiteral("Hora negociada está inválida."), 0, 0);
            ovtHoraNegociada_->clear();
            return false;
        }
        if (!CidadeAtivaTE()) return false;
    } else if (sender == ovtFilialTE_) {
        if (marcaFilial_) RecalculaTaxaTE();
    } else if (sender == ovtVlrEntrega_) {
        if (!CidadeAtivaTE()) return false;
        MostraTotalTE();
    }
    const int opcao = estado_.Entrada.Opcao;
    if (opcao != 0 && opcao != 21) return true;
    if (sender != UltimoCampoTE()) {
        enterPendente_ = false;
        return true;
    }
    if (enterPendente_) {
        estado_.Resposta.Confirmado = 1;
        PedeFechamento();
    }
    enterPendente_ = true;
    return false;
}

void TPaginaTeleEntrega::ovtHoraNegociadaEsc() {
    const QString hora = ovtHoraNegociada_->text();
    if (TeleEntrega::HoraVazia(hora) || !TeleEntrega::HoraValida(hora)) ovtHoraNegociada_->clear();
    ovtHoraNegociada_->selectAll();
}

bool TPaginaTeleEntrega::ovtTelefoneKeyPress(QWidget* w, QKeyEvent* ev) {
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    const bool esc = ev->key() == Qt::Key_Escape;
    if (!enter && (esc || !ev->text().isEmpty())) enterPendente_ = false;
    if (enter) {
        if (CampoTeleEntrega(w) && !Valida_CamposTeleEntrega(w)) return true;
        if (w == ovtCEP_) {
            imgStatusCepClick();
            return true;
        }
        ProximoControle(w, true);
        return true;
    }
    if (esc) {
        const bool primeiro =
            w == BoxOpcaoEntrega_ || ((w == ovtObs1_ || w == ovtTelefone_) && !BoxOpcaoEntrega_->isEnabled());
        if (primeiro) {
            estado_.Resposta.Confirmado = 0;
            PedeFechamento();
            return true;
        }
        if (w == ovtHoraNegociada_) ovtHoraNegociadaEsc();
        ProximoControle(w, false);
        return true;
    }
    if (ev->text().isEmpty()) return false;
    const QChar c = ev->text().at(0);
    using TeleEntrega::Filtro;
    const Filtro filtro = (w == ovtCidade_ || w == ovtBairro_) ? Filtro::SoDigitos
                          : w == ovtTelefone_                  ? Filtro::Telefone
                                                               : Filtro::Livre;
    auto* e = qobject_cast<QLineEdit*>(w);
    return !TeleEntrega::TeclaAceita(filtro, e ? e->text() : QString(), c);
}

// ---- postal-code query ---------------------------------------------------------------------

void TPaginaTeleEntrega::StatusCEP(int figura, const QString& dica) {
    imgStatusCep_->setIcon(FiguraCEP(figura));
    imgStatusCep_->setToolTip(dica);
    imgStatusCep_->setProperty("figura", figura);
}

void TPaginaTeleEntrega::ovtCEPEnter() {
    StatusCEP(0, QStringLiteral("Informe o Cep para consultar"));
    PoeFundo(ovtCEP_, QColor(0xFF, 0xFF, 0xB0));
}

void TPaginaTeleEntrega::CEPNaoLocalizado() {
    StatusCEP(2, QStringLiteral("Cep Não Localizado"));
    bairroLido_ = cidadeDoBairroLido_ = 0;
    bairro_->Set_Chave({0, 0});
    for (QLineEdit* e :
         {ovtEndereco_, ovtEnderecoNum_, ovtBairro_, ovtDBairro_, ovtCidade_, ovtDCidade_, ovtDUF_})
        e->clear();
    ultimoCEP_ = ovtCEP_->text();
    ovtEndereco_->setFocus();
}

// The neighbourhood of the postal code is missing: offer its registration, then read it by name
// again. Its key is forgotten either way, so that Enter on its code must read it anew.
void TPaginaTeleEntrega::CadastroBairroCEP(const QString& nomeBairro, const QString& nomeCidade) {
    if (Pergunta(QStringLiteral("Bairro [") + nomeBairro +
                     QStringLiteral("] não localizado para a cidade [") + nomeCidade +
                     QStringLiteral("] ou inativo. Cadastrar Agora?"),
                 QStringLiteral("Bairro não Localizado"), true) == 'S') {
        TReg_ParametrosModulo copia = estado_.Parametros;
        copia.modo.set(Win1252::encode(ovtCidade_->text()));
        copia.argumento.set(Win1252::encode(nomeBairro));
        AbreCadastro(copia, QStringLiteral("gul418p"));
    }
    QString status;
    bairro_->Get_Bairro_ByName(nomeBairro, Numero(ovtCidade_), status);
    ovtBairro_->clear();
    ovtDBairro_->clear();
    if (status.isEmpty()) {
        TReg_CADBAI bairro;
        bairro_->Get_Registro(bairro);
        ovtBairro_->setText(QString::number(bairro.Codigo));
        ovtDBairro_->setText(bairro.Nome);
    }
    bairro_->Set_Chave({0, 0});
    bairroLido_ = cidadeDoBairroLido_ = 0;
}

void TPaginaTeleEntrega::imgStatusCepClick() {
    try {
        const bool preenchido =
            !ovtEndereco_->text().trimmed().isEmpty() && !ovtEnderecoNum_->text().trimmed().isEmpty();
        switch (TeleEntrega::Passo_CEP(ovtCEP_->text(), ultimoCEP_, preenchido)) {
            case TeleEntrega::PassoCEP::Vazio:
                ovtEndereco_->setFocus();
                return;
            case TeleEntrega::PassoCEP::Invalido:
                Mensagem(0, TeleEntrega::kMsgCEPInvalido, 0, 0);
                ovtCEP_->setFocus();
                return;
            case TeleEntrega::PassoCEP::Repetido:
                ovtcomplemento_->setFocus();
                return;
            case TeleEntrega::PassoCEP::Consultar:
                break;
        }
        // A fresh lookup each time: a query that fails must not answer the previous address.
        *viacep_ = TAPIViacep();
        viacep_->BuscarPorCEP(Apenas_Numeros(ovtCEP_->text()));
        if (viacep_->Get_Status() == 400) {
            CEPNaoLocalizado();
            return;
        }
        if (viacep_->Get_Status() != 200) return;
        ovtEndereco_->setText(Remove_Acentos(viacep_->Get_Logradouro()));
        QString status;
        cidade_->Get_Cidade_By_Name(viacep_->Get_Cidade(), viacep_->Get_UF(), status);
        if (status == Status::kEof) {
            if (Pergunta(QStringLiteral("Cidade [") + viacep_->Get_Cidade() +
                             QStringLiteral("] não localizada ou inativa. Cadastrar Agora?  "),
                         QStringLiteral("Cidade"), false) == 'S') {
                TReg_ParametrosModulo copia = estado_.Parametros;
                copia.modo.set(Win1252::encode(viacep_->Get_Cidade()));
                copia.reservado1 = 2;
                AbreCadastro(copia, QStringLiteral("kel410p"));
            }
            return;
        }
        if (!status.isEmpty()) {
            Mensagem(0, status, 0, 0);
            return;
        }
        TReg_CARCID cidade;
        cidade_->Get_Registro(cidade);
        cidadeLida_ = cidade.Codigo.toInt();
        ovtCidade_->setText(cidade.Codigo);
        ovtDCidade_->setText(cidade.Nome);
        ovtDUF_->setText(cidade.UF);
        bairro_->Get_Bairro_ByName(viacep_->Get_Bairro(), Numero(ovtCidade_), status);
        if (status == Status::kEof) {
            CadastroBairroCEP(viacep_->Get_Bairro(), cidade.Nome);
            return;
        }
        if (!status.isEmpty()) {
            Mensagem(0, status, 0, 0);
            return;
        }
        TReg_CADBAI bairro;
        bairro_->Get_Registro(bairro);
        ovtBairro_->setText(QString::number(bairro.Codigo));
        ovtDBairro_->setText(bairro.Nome);
        StatusCEP(1, QStringLiteral("Cep Localizado"));
        ultimoCEP_ = ovtCEP_->text();
        ovtBairro_->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(ovtBairro_, &enter);
        ovtEnderecoNum_->setFocus();
    } catch (const std::exception& e) {
        Mostra_Erro(form_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Consulta Cep"), e);
    }
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaTeleEntrega(TfDesdobraAux& form) {
    return std::make_unique<TPaginaTeleEntrega>(form);
}

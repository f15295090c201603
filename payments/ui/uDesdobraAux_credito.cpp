// Option 1 of the complementary-information dialog: why a customer's credit limit does not cover
// the sale; Enter goes on with it, Esc gives up.

#include <QLabel>
#include <QPushButton>

#include "controls/ui/UtilDLL_Janelas.h"
#include "customers/uClass_Convenio.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "masterdata/uClass_Vendedor.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"

namespace {

// An amount of the caller's record ("." as separator); anything else is a conversion error.
Currency Valor(const QString& texto) {
    const std::optional<Currency> v = Currency::parse(texto.trimmed());
    if (!v) throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    return *v;
}

// A value label of the credit pages: right-aligned in a fixed room.
QLabel* ValorLimite(QWidget* pagina, const char* nome, int y) {
    QLabel* l = DesdobraAux::Rotulo(pagina, nome, QString(), 230, y);
    l->setFixedWidth(120);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

QWidget* TfDesdobraAux::MontaLimiteCredito() {
    auto* p = new QWidget;
    // Nothing on the page takes the keyboard: the page itself does, so that Enter and Esc reach the form.
    p->setFocusPolicy(Qt::StrongFocus);
    oviImageLimite_ = new QLabel(p);
    oviImageLimite_->setObjectName(QStringLiteral("oviImageLimite"));
    oviImageLimite_->setScaledContents(true);
    oviImageLimite_->setGeometry(0, 0, 640, 430);
    DesdobraAux::Titulo(p, "lblTituloLimite", QStringLiteral("Limite de crédito excedido"));
    const struct {
        const char* rotulo;
        const char* nome;
        const char* texto;
        QLabel** valor;
    } linhas[] = {
        {"lblCapVlrLimite", "lblVlrLimite", "Valor do Limite r$", &lblVlrLimite_},
        {"lblCapVlrCompraCAR", "lblVlrCompraCAR", "Contas a Receber r$", &lblVlrCompraCAR_},
        {"lblCapVlrCompraCHE", "lblVlrCompraCHE", "Cheque pré-datados r$", &lblVlrCompraCHE_},
        {"lblCapSaldoDevedor", "lblSaldoDevedor", "Saldo Devedor r$", &lblSaldoDevedor_},
        {"lblCapValorNovaParcela", "lblValorNovaParcela", "Parcela desta Venda r$", &lblValorNovaParcela_},
        {"lblCapVlrExcedido", "lblVlrExcedido", "Valor Excedido r$", &lblVlrExcedido_},
    };
    int y = 50;
    for (const auto& l : linhas) {
        DesdobraAux::Rotulo(p, l.rotulo, QString::fromUtf8(l.texto), 40, y);
        *l.valor = ValorLimite(p, l.nome, y);
        y += 30;
    }
    ovbVerLimite1_ = new QPushButton(QStringLiteral("Ver limite do cliente"), p);
    ovbVerLimite1_->setObjectName(QStringLiteral("ovbVerLimite1"));
    ovbVerLimite1_->setToolTip(
        QStringLiteral("Clique aqui para visualizar o limite para compras do cliente"));
    ovbVerLimite1_->setFocusPolicy(Qt::NoFocus);
    ovbVerLimite1_->setGeometry(40, y + 20, 180, 28);
    connect(ovbVerLimite1_, &QPushButton::clicked, this, [this] { ovbVerLimiteClick(); });
    DesdobraAux::Rotulo(p, "lblLimiteTeclas", QStringLiteral("<ENTER> Continua a venda    <ESC> Desiste"), 40,
                        y + 70);
    return p;
}

void TfDesdobraAux::Update_LimiteCredito() {
    const TReg_DesdobraAux& e = DesdobraAuxEstado::Entrada();
    lblVlrLimite_->setText(e.Texto);
    lblVlrCompraCAR_->setText(e.Campos[0]);
    lblVlrCompraCHE_->setText(e.Campos[1]);
    const Currency saldo = Valor(e.Campos[0]) + Valor(e.Campos[1]) + Valor(e.Campos[2]);
    lblSaldoDevedor_->setText(saldo.toString(2));
    lblValorNovaParcela_->setText(e.Campos[2]);
    lblVlrExcedido_->setText(e.Campos[3]);
    if (!e.Campos[4].isEmpty()) ConvenioDecideLimite(e.Campos[4], ovbVerLimite1_);
    Carrega_Fundo_Form(this, oviImageLimite_, 1, true);
    oviImageLimite_->lower();
    book_->currentWidget()->setFocus();
}

bool TfDesdobraAux::ConvenioDecideLimite(const QString& chaveCliente, QWidget* botao) {
    const QString convenio = Decodifica_Cliente(chaveCliente).first;
    TClass_Convenio convenios(2);
    QString status;
    convenios.Consultar(convenio, false, false, status);
    if (!status.isEmpty()) return false;
    const bool mostra = convenios.Get_Registro().emp_calculo_limite_credito == 0;
    botao->setVisible(mostra);
    botao->setEnabled(mostra);
    return true;
}

void TfDesdobraAux::ovbVerLimiteClick() {
    QWidget* botao = DesdobraAuxEstado::Entrada().Opcao == 1 ? ovbVerLimite1_ : nullptr;
    if (verLimiteRodando_ || !botao || !botao->isEnabled()) return;
    verLimiteRodando_ = true;
    struct Fim {
        bool& marca;
        ~Fim() { marca = false; }
    } fim{verLimiteRodando_};
    TReg_ParametrosModulo copia = DesdobraAuxEstado::Parametros();
    copia.reservado1 = y();
    copia.reservado2 = x();
    copia.modo.set(Win1252::encode(DesdobraAuxEstado::Entrada().Campos[4]));
    TReg_RetornoModulo retorno{};
    CriarDLL(retorno, copia, QStringLiteral("mrq405p3"), 1, false, 2);
}

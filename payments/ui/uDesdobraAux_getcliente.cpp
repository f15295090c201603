// The customer-choice page of the complementary-information dialog (option 19): an agreement
// member named by its customer code (customer number and agreement in four digits), typed or
// chosen through the customer search library.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/UtilDLL_Janelas.h"
#include "customers/uClass_Cliente.h"
#include "customers/uClass_Convenio.h"
#include "customers/uClass_View_Clientes.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Vendedor.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"

namespace {
// Option 19: an agreement member by its customer code.
class TPaginaGetCliente : public TPaginaDesdobraAux {
public:
    explicit TPaginaGetCliente(TfDesdobraAux& form) : TPaginaDesdobraAux(form) {
        viewClientes_ = std::make_unique<TClass_View_Clientes>(estado_.Parametros);
        cliente_ = std::make_unique<TClass_Cliente>(4);
        convenio_ = std::make_unique<TClass_Convenio>(4);
    }
    void Atualizar(int) override { Update_GetCliente(); }
    QString Validar(int) override { return Valida_GetCliente(); }
    bool TeclaF2(QWidget* w) override { return ovtClienteKeyDown(w); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return ovtClienteKeyPress(w, ev); }

private:
    QWidget* Montar() override { return MontaGetCliente(); }
    QWidget* MontaGetCliente();
    void Update_GetCliente();
    QString Busca_Cliente();
    bool ovtClienteKeyPress(QWidget* w, QKeyEvent* ev);
    bool ovtClienteKeyDown(QWidget* w);
    QString Valida_GetCliente();

    // the looked-up mark and the member key of the last lookup
    QLabel* oviGetCliente_ = nullptr;
    QLineEdit *ovtCliente_ = nullptr, *ovtDCli_ = nullptr, *ovtConvenio_ = nullptr, *ovtDConvenio_ = nullptr;
    bool clientePesquisado_ = false;
    std::unique_ptr<TClass_View_Clientes> viewClientes_;
    std::unique_ptr<TClass_Cliente> cliente_;
    std::unique_ptr<TClass_Convenio> convenio_;
};
}  // namespace

QWidget* TPaginaGetCliente::MontaGetCliente() {
    using DesdobraAux::Edit;
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviGetCliente_ = DesdobraAux::Fundo(p, "oviGetCliente");
    DesdobraAux::Titulo(p, "lblGetCliente_Titulo", QStringLiteral("Informe o cliente do convênio"));
    Rotulo(p, "lblCliente", QStringLiteral("Código Cliente"), 20, 44);
    ovtCliente_ = Edit(p, "ovtCliente", 20, 62, 130, 14);
    ovtDCli_ = Edit(p, "ovtDCli", 156, 62, 380, 0);
    Rotulo(p, "lblConvenio", QStringLiteral("Convênio"), 20, 94);
    ovtConvenio_ = Edit(p, "ovtConvenio", 20, 112, 130, 0);
    ovtDConvenio_ = Edit(p, "ovtDConvenio", 156, 112, 380, 0);
    DesdobraAux::SoExibe({ovtDCli_, ovtConvenio_, ovtDConvenio_});
    Rotulo(p, "lblGetCliente_Ajuda", QStringLiteral("<F2> pesquisa     <ENTER> confirma     <ESC> cancela"),
           20, 150);
    // A typed code is another member: the lookup shown no longer stands for it.
    QObject::connect(ovtCliente_, &QLineEdit::textEdited, &form_, [this] { clientePesquisado_ = false; });
    return p;
}

void TPaginaGetCliente::Update_GetCliente() {
    Form().setWindowTitle(QStringLiteral("Busca informações Clientes"));
    Carrega_Fundo_Form(&Form(), oviGetCliente_, 1, true);
    oviGetCliente_->lower();
    clientePesquisado_ = false;
    ovtCliente_->setFocus();
}

QString TPaginaGetCliente::Busca_Cliente() {
    ovtConvenio_->clear();
    ovtDCli_->clear();
    ovtDConvenio_->clear();
    const auto [convenio, cliente] = Decodifica_Cliente(ovtCliente_->text());
    QString status;
    cliente_->Consultar(convenio, cliente, true, status);
    if (!status.isEmpty()) return status;
    const TReg_CARCDC membro = cliente_->Get_Registro();
    ovtDCli_->setText(membro.cdc_razao);
    ovtConvenio_->setText(membro.cdc_empresa);
    convenio_->Consultar(membro.cdc_empresa, false, false, status);
    if (!status.isEmpty()) return status;
    ovtDConvenio_->setText(convenio_->Get_Registro().emp_razao);
    return QString();
}

bool TPaginaGetCliente::ovtClienteKeyPress(QWidget* w, QKeyEvent* ev) {
    if (w != ovtCliente_) return false;
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        if (clientePesquisado_) {
            estado_.Resposta.Confirmado = 1;
            PedeFechamento();
            return true;
        }
        QString status;
        DesdobraAux::Guarda(&Form(), "Busca_Cliente", [&] { status = Busca_Cliente(); });
        if (status == Status::kEof)
            Mensagem(0, QStringLiteral("Cliente não localizado"), 0, 0);
        else if (!status.isEmpty())
            Mensagem(0, status, 0, 0);
        else {
            clientePesquisado_ = true;
            ProximoControle(w, true);
        }
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        estado_.Resposta.Confirmado = 0;
        PedeFechamento();
        return true;
    }
    const QString t = ev->text();
    return !t.isEmpty() && !t.at(0).isDigit() && t.at(0) != QChar(8) && t.at(0).isPrint();
}

bool TPaginaGetCliente::ovtClienteKeyDown(QWidget* w) {
    if (w != ovtCliente_ || ovtCliente_->isReadOnly()) return false;
    TReg_PesquisaClientes pesquisa;
    pesquisa.Modo = 2;
    TReg_ResultadoPesquisaClientes resultado;
    Abrir_TelaPesquisaClientes(pesquisa, estado_.Parametros, resultado);
    const QString convenio = Win1252::decode(resultado.Convenio.bytes()).trimmed();
    if (convenio.isEmpty()) return true;
    DesdobraAux::Guarda(&Form(), "ovtClienteKeyDown", [&] {
        ovtCliente_->setText(
            Codifica_Cliente(convenio, Win1252::decode(resultado.Cliente.bytes()).trimmed()));
        clientePesquisado_ = false;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(ovtCliente_, &enter);
    });
    return true;
}

QString TPaginaGetCliente::Valida_GetCliente() {
    if (ovtCliente_->text().trimmed().isEmpty() || !clientePesquisado_) {
        clientePesquisado_ = false;
        ovtCliente_->setFocus();
        return QStringLiteral("Falta informar Código Cliente");
    }
    const TReg_CARCDC membro = cliente_->Get_Registro();
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Texto = membro.cdc_empresa;
    r.Campos[0] = membro.cdc_cliente;
    r.Campos[1] = membro.cdc_razao;
    r.Campos[2] = convenio_->Get_Registro().emp_razao;
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaGetCliente(TfDesdobraAux& form) {
    return std::make_unique<TPaginaGetCliente>(form);
}

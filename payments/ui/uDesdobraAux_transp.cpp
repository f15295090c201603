// Carrier and freight page (option 15) of the complementary-information dialog.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <functional>

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilForm.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Fornecedor.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kSelecione = QStringLiteral("<<Selecione>>");
const QString kCIF = QStringLiteral("0-Contratação do Frete por conta do Remetente (CIF)");
const QString kProprioRemetente = QStringLiteral("3-Transporte Próprio por conta do Remetente");
const QString kSemOcorrencia = QStringLiteral("9-Sem Ocorrência de Transporte");
const QStringList kModalidades = {kCIF,
                                  QStringLiteral("1-Contratação do Frete por conta do Destinatário (FOB)"),
                                  QStringLiteral("2-Contratação do Frete por conta de Terceiros"),
                                  kProprioRemetente,
                                  QStringLiteral("4-Transporte Próprio por conta do Destinatário"),
                                  kSemOcorrencia};

bool EhEnter(QKeyEvent* ev) {
    return ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
}

}  // namespace

namespace {
// Option 15: the carrier of a note, its vehicle and its volumes.
class TPaginaTransportadora : public TPaginaDesdobraAux {
public:
    explicit TPaginaTransportadora(TfDesdobraAux& form)
        : TPaginaDesdobraAux(form),
          cidade_(std::make_unique<TClass_Cidade>(2)),
          fornecedor_(std::make_unique<TClass_Fornecedor>(4)) {}
    void AoExibir() override {
        Habilita_Controle(ovtTransp_Placa_, true, -1, QStringLiteral("NOCHANGE"));
        Habilita_Controle(lblTransp_Placa_, true, -1, QStringLiteral("NOCHANGE"));
        Habilita_Controle(ovtTransp_UFPlaca_, true, -1, QStringLiteral("NOCHANGE"));
        Habilita_Controle(lblTransp_UFPlaca_, true, -1, QStringLiteral("NOCHANGE"));
    }
    void Atualizar(int) override { Update_Transportadora(); }
    QString Validar(int) override { return Valida_Transportadora(); }
    std::optional<QString> ValidarF4(int) override { return Valida_Transportadora(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return Transportadora_KeyPress(w, ev); }
    bool TeclaF2(QWidget* w) override {
        if (w == ovtTransp_Transp_Cidade_)
            ConsultaF2(ovtTransp_Transp_Cidade_, TipoConsulta::kCidades, QString());
        else if (w == ovtTransp_Transp_Codigo_)
            ConsultaF2(ovtTransp_Transp_Codigo_, TipoConsulta::kFornecedores, QString());
        else
            return false;
        return true;
    }

private:
    QWidget* Montar() override { return MontaTransportadora(); }
    QWidget* MontaTransportadora();
    void Update_Transportadora();
    bool ModalidadeRecusada(bool comSelecione);
    bool Transportadora_KeyPress(QWidget* origem, QKeyEvent* ev);
    QString Busca_Transportadora();
    QString Mostra_CidadeTransportadora();
    QString Valida_Transportadora();

    QLineEdit *ovtTransp_Placa_ = nullptr, *ovtTransp_UFPlaca_ = nullptr;
    QLabel *lblTransp_Placa_ = nullptr, *lblTransp_UFPlaca_ = nullptr;
    QLineEdit *ovtTransp_Transp_Codigo_ = nullptr, *ovtTransp_Transp_Nome_ = nullptr,
              *ovtTransp_Transp_CNPJ_ = nullptr, *ovtTransp_Transp_IE_ = nullptr,
              *ovtTransp_Transp_Endereco_ = nullptr, *ovtTransp_Transp_Cidade_ = nullptr,
              *ovtTransp_Transp_NomeCidade_ = nullptr, *ovtTransp_Transp_UFCidade_ = nullptr,
              *ovtTransp_Especie_ = nullptr, *ovtTransp_Marca_ = nullptr;
    TCurrencyEdit *ovtTransp_Valor_ = nullptr, *ovtTransp_Quantidade_ = nullptr,
                  *ovtTransp_Numeracao_ = nullptr, *ovtTransp_PesoBruto_ = nullptr,
                  *ovtTransp_PesoLiquido_ = nullptr;
    QComboBox* cbFretConta_ = nullptr;
    std::unique_ptr<TClass_Cidade> cidade_;
    std::unique_ptr<TClass_Fornecedor> fornecedor_;
};
}  // namespace

QWidget* TPaginaTransportadora::MontaTransportadora() {
    auto* p = new QWidget;
    const auto rotulo = std::bind_front(DesdobraAux::Rotulo, p);
    const auto edit = std::bind_front(DesdobraAux::Edit, p);
    const auto moeda = std::bind_front(DesdobraAux::Moeda, p);
    DesdobraAux::Titulo(p, "lblTransp_Titulo", QStringLiteral("Informações do Transporte"));
    rotulo("lblTransp_Valor", QStringLiteral("Valor do Frete"), 10, 36);
    ovtTransp_Valor_ = moeda("ovtTransp_Valor", 10, 52, 100, 2);
    rotulo("lblTransp_Modalidade", QStringLiteral("Modalidade do Frete"), 120, 36);
    cbFretConta_ = new QComboBox(p);
    cbFretConta_->setObjectName(QStringLiteral("cbFretConta"));
    cbFretConta_->setGeometry(120, 52, 380, 22);
    rotulo("lblTransp_Codigo", QStringLiteral("Código [F2]"), 10, 82);
    ovtTransp_Transp_Codigo_ = edit("ovtTransp_Transp_Codigo", 10, 98, 80, 9);
    rotulo("lblTransp_Nome", QStringLiteral("Nome / Razão Social"), 100, 82);
    ovtTransp_Transp_Nome_ = edit("ovtTransp_Transp_Nome", 100, 98, 300, 50);
    rotulo("lblTransp_CNPJ", QStringLiteral("CNPJ / CPF"), 410, 82);
    ovtTransp_Transp_CNPJ_ = edit("ovtTransp_Transp_CNPJ", 410, 98, 150, 18);
    rotulo("lblTransp_IE", QStringLiteral("Inscrição Estadual"), 10, 128);
    ovtTransp_Transp_IE_ = edit("ovtTransp_Transp_IE", 10, 144, 150, 20);
    rotulo("lblTransp_Endereco", QStringLiteral("Endereço"), 170, 128);
    ovtTransp_Transp_Endereco_ = edit("ovtTransp_Transp_Endereco", 170, 144, 390, 50);
    rotulo("lblTransp_Cidade", QStringLiteral("Cidade [F2]"), 10, 174);
    ovtTransp_Transp_Cidade_ = edit("ovtTransp_Transp_Cidade", 10, 190, 80, 9);
    ovtTransp_Transp_NomeCidade_ = edit("ovtTransp_Transp_NomeCidade", 100, 190, 300, 0);
    ovtTransp_Transp_UFCidade_ = edit("ovtTransp_Transp_UFCidade", 410, 190, 40, 0);
    for (QLineEdit* e : {ovtTransp_Transp_NomeCidade_, ovtTransp_Transp_UFCidade_})
        Habilita_Controle(e, true);
    lblTransp_Placa_ = rotulo("lblTransp_Placa", QStringLiteral("Placa do Veículo"), 10, 220);
    ovtTransp_Placa_ = edit("ovtTransp_Placa", 10, 236, 100, 0);
    ovtTransp_Placa_->setInputMask(QStringLiteral("aaa-9999;_"));
    lblTransp_UFPlaca_ = rotulo("lblTransp_UFPlaca", QStringLiteral("UF"), 120, 220);
    ovtTransp_UFPlaca_ = edit("ovtTransp_UFPlaca", 120, 236, 40, 2);
    rotulo("lblTransp_Quantidade", QStringLiteral("Quantidade"), 10, 266);
    ovtTransp_Quantidade_ = moeda("ovtTransp_Quantidade", 10, 282, 80, 0);
    rotulo("lblTransp_Especie", QStringLiteral("Espécie"), 100, 266);
    ovtTransp_Especie_ = edit("ovtTransp_Especie", 100, 282, 100, 10);
    rotulo("lblTransp_Marca", QStringLiteral("Marca"), 210, 266);
    ovtTransp_Marca_ = edit("ovtTransp_Marca", 210, 282, 100, 10);
    rotulo("lblTransp_Numeracao", QStringLiteral("Numeração"), 320, 266);
    ovtTransp_Numeracao_ = moeda("ovtTransp_Numeracao", 320, 282, 80, 0);
    rotulo("lblTransp_PesoBruto", QStringLiteral("Peso Bruto"), 10, 312);
    ovtTransp_PesoBruto_ = moeda("ovtTransp_PesoBruto", 10, 328, 100, 2);
    rotulo("lblTransp_PesoLiquido", QStringLiteral("Peso Líquido"), 120, 312);
    ovtTransp_PesoLiquido_ = moeda("ovtTransp_PesoLiquido", 120, 328, 100, 2);
    rotulo("lblTransp_F4", QStringLiteral("[ F4 - Finaliza ]   [ ESC - Cancela ]"), 10, 366);
    QWidget::setTabOrder(ovtTransp_Valor_, cbFretConta_);
    QWidget* ordem[] = {
        cbFretConta_,         ovtTransp_Transp_Codigo_,   ovtTransp_Transp_Nome_,   ovtTransp_Transp_CNPJ_,
        ovtTransp_Transp_IE_, ovtTransp_Transp_Endereco_, ovtTransp_Transp_Cidade_, ovtTransp_Placa_,
        ovtTransp_UFPlaca_,   ovtTransp_Quantidade_,      ovtTransp_Especie_,       ovtTransp_Marca_,
        ovtTransp_Numeracao_, ovtTransp_PesoBruto_,       ovtTransp_PesoLiquido_};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i) QWidget::setTabOrder(ordem[i], ordem[i + 1]);
    return p;
}

void TPaginaTransportadora::Update_Transportadora() {
    // The window says what the page asks for, as the other pages do.
    Form().setWindowTitle(QStringLiteral("Informações do Transporte"));
    const TReg_DadosTransportadora d = Decode_DadosTransportadora(estado_.Entrada.Texto);
    ovtTransp_Placa_->clear();
    ovtTransp_UFPlaca_->clear();
    ovtTransp_Transp_Codigo_->setText(QString::number(d.CodTransportadora));
    ovtTransp_Transp_Nome_->setText(d.Nome);
    ovtTransp_Transp_CNPJ_->setText(d.CNPJ_CPF);
    ovtTransp_Transp_IE_->setText(d.IE);
    ovtTransp_Transp_Endereco_->setText(d.Endereco);
    ovtTransp_Transp_Cidade_->setText(QString::number(d.CodCidade));
    ovtTransp_Quantidade_->SetValue(Currency::fromInteger(d.Quantidade));
    ovtTransp_Especie_->setText(d.Especie);
    ovtTransp_Marca_->setText(d.Marca);
    ovtTransp_Numeracao_->SetValue(Currency::fromInteger(d.Numeracao));
    ovtTransp_PesoBruto_->SetValue(d.PesoBruto);
    ovtTransp_PesoLiquido_->SetValue(d.PesoLiquido);
    ovtTransp_Valor_->SetValue(d.ValorFrete);
    cbFretConta_->clear();
    cbFretConta_->addItem(kSelecione);
    cbFretConta_->addItems(kModalidades);
    cbFretConta_->setCurrentIndex(0);
    const QString modo = estado_.ModoChamador();
    const int modalidade = d.ContaFrete + 1;
    bool focoNoCodigo = false;
    if (d.ValorFrete > Currency()) {
        ovtTransp_Valor_->setEnabled(false);
        if (modo == QLatin1String("FROM_MRQ415") && modalidade >= 0 && modalidade < cbFretConta_->count())
            cbFretConta_->setCurrentIndex(modalidade);
        else if (modo != QLatin1String("FROM_MRQ415"))
            cbFretConta_->setCurrentText(kProprioRemetente);
        focoNoCodigo = true;
    }
    if (modo == QLatin1String("FROM_MRQ410")) {
        if (modalidade >= 0 && modalidade < cbFretConta_->count()) cbFretConta_->setCurrentIndex(modalidade);
        cbFretConta_->setEnabled(false);
        ovtTransp_Valor_->setEnabled(true);
        focoNoCodigo = true;
    }
    if (d.Flag) {
        ovtTransp_Valor_->setEnabled(false);
        cbFretConta_->setCurrentText(kSemOcorrencia);
        cbFretConta_->setEnabled(false);
    }
    if (focoNoCodigo)
        ovtTransp_Transp_Codigo_->setFocus();
    else {
        if (ovtTransp_Valor_->isEnabled())
            ovtTransp_Valor_->setFocus();
        else if (cbFretConta_->isEnabled())
            cbFretConta_->setFocus();
        else
            ovtTransp_Transp_Codigo_->setFocus();
    }
    Mostra_CidadeTransportadora();
}

// The modality refusals by freight value; on a refusal the list goes back to "<<Selecione>>".
bool TPaginaTransportadora::ModalidadeRecusada(bool comSelecione) {
    const bool comFrete = ovtTransp_Valor_->Value() > Currency();
    const QString atual = cbFretConta_->currentText();
    bool recusa = false;
    if (comFrete)
        recusa = atual == kSemOcorrencia || cbFretConta_->currentIndex() < 0 ||
                 (comSelecione && atual == kSelecione);
    else
        recusa = atual == kCIF || atual == kProprioRemetente;
    if (recusa) {
        Mensagem(0, QStringLiteral("Opção não permitida."), 0, 0);
        cbFretConta_->setCurrentIndex(0);
        cbFretConta_->setFocus();
    }
    return recusa;
}

bool TPaginaTransportadora::Transportadora_KeyPress(QWidget* origem, QKeyEvent* ev) {
    TReg_DesdobraAux& resposta = estado_.Resposta;
    if (EhEnter(ev)) {
        const bool comFrete = ovtTransp_Valor_->Value() > Currency();
        if (origem == cbFretConta_ && cbFretConta_->currentText() == kSelecione && comFrete) {
            Mensagem(0, QStringLiteral("Opção não permitida."), 0, 0);
            cbFretConta_->setCurrentIndex(0);
            cbFretConta_->setFocus();
            return true;
        }
        if (origem == ovtTransp_PesoLiquido_) {
            if (ModalidadeRecusada(true)) return true;
            resposta.Confirmado = 1;
            PedeFechamento();
            return true;
        }
        if (origem == cbFretConta_ && ModalidadeRecusada(false)) return true;
        if (origem == ovtTransp_Valor_)
            cbFretConta_->setCurrentText(ovtTransp_Valor_->Value() == Currency() ? kSemOcorrencia
                                                                                 : kProprioRemetente);
        if (origem == ovtTransp_Transp_Codigo_ && !ovtTransp_Transp_Codigo_->text().trimmed().isEmpty()) {
            if (!(estado_.ModuloTransferencia && ovtTransp_Transp_Codigo_->text().trimmed() == "0")) {
                const QString status = Busca_Transportadora();
                if (status == Status::kNoMsg) return true;
                if (!status.isEmpty()) {
                    Mensagem(0, status, 0, 0);
                    return true;
                }
                estado_.ModuloTransferencia = true;
                return true;
            }
        }
        if (origem == ovtTransp_Transp_Cidade_ && !ovtTransp_Transp_Cidade_->text().trimmed().isEmpty())
            Mostra_CidadeTransportadora();
        ProximoControle(origem, true);
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        const bool cancela = origem == ovtTransp_Valor_ ||
                             (origem == cbFretConta_ && !ovtTransp_Valor_->isEnabled()) ||
                             (origem == ovtTransp_Transp_Codigo_ &&
                              (ovtTransp_Valor_->isReadOnly() || !ovtTransp_Valor_->isEnabled()) &&
                              !cbFretConta_->isEnabled());
        if (cancela) {
            estado_.TranspCancelado = true;
            resposta.Confirmado = 1;
            PedeFechamento();
        } else {
            ProximoControle(origem, false);
        }
        return true;
    }
    return false;
}

QString TPaginaTransportadora::Busca_Transportadora() {
    for (QLineEdit* e :
         {ovtTransp_Transp_Nome_, ovtTransp_Transp_CNPJ_, ovtTransp_Transp_IE_, ovtTransp_Transp_Endereco_,
          ovtTransp_Transp_Cidade_, ovtTransp_Transp_NomeCidade_, ovtTransp_Transp_UFCidade_})
        e->clear();
    bool ok = false;
    const int codigo = ovtTransp_Transp_Codigo_->text().trimmed().toInt(&ok);
    if (!ok || codigo == 0) return QString();
    TClass_Fornecedor& fornecedor = *fornecedor_;
    QString status;
    fornecedor.Consultar(QString::number(codigo), false, status);
    if (status == Status::kEof) {
        ovtTransp_Transp_Codigo_->setText(QStringLiteral("0"));
        ovtTransp_Transp_Codigo_->setFocus();
        if (Pergunta(QStringLiteral("Transportadora não localizada, Cadastrar?"), Titulo_Mensagem(3), true) ==
            'S') {
            // The supplier register opens on its own copy of the caller's record, access checked.
            const TReg_ParametrosModulo copia = estado_.Parametros;
            TReg_RetornoModulo retorno{};
            CriarDLL(retorno, copia, QStringLiteral("hoz405p"), 1, false, 2);
        }
        return Status::kNoMsg;
    }
    if (!status.isEmpty()) return status;
    TReg_CPACDF r;
    fornecedor.Get_Registro(r);
    if (r.CNPJ.trimmed().isEmpty())
        return QStringLiteral("A Transportadora infomada não possui a informação do CNPJ no seu cadastro.") +
               QLatin1Char('\r') + QStringLiteral("Revise o cadastro de Transportadora/Fornecedor.");
    ovtTransp_Transp_Nome_->setText(r.Razao);
    ovtTransp_Transp_CNPJ_->setText(r.CNPJ);
    ovtTransp_Transp_IE_->setText(r.Inscricao);
    ovtTransp_Transp_Endereco_->setText(r.Endereco);
    ovtTransp_Transp_Cidade_->setText(QString::number(r.Cidade));
    Mostra_CidadeTransportadora();
    ProximoControle(ovtTransp_Transp_Cidade_, true);
    return QString();
}

QString TPaginaTransportadora::Mostra_CidadeTransportadora() {
    ovtTransp_Transp_NomeCidade_->clear();
    ovtTransp_Transp_UFCidade_->clear();
    TClass_Cidade& cidade = *cidade_;
    QString status;
    cidade.Consultar(ovtTransp_Transp_Cidade_->text().trimmed(), false, status);
    if (status.isEmpty()) {
        TReg_CARCID r;
        cidade.Get_Registro(r);
        ovtTransp_Transp_NomeCidade_->setText(r.Nome);
        ovtTransp_Transp_UFCidade_->setText(r.UF);
    }
    return QString();
}

QString TPaginaTransportadora::Valida_Transportadora() {
    TReg_DesdobraAux& resposta = estado_.Resposta;
    resposta.Texto.clear();
    resposta.Confirmado = 0;
    const int codigo = ovtTransp_Transp_Codigo_->text().trimmed().toInt();
    if (!estado_.ModuloTransferencia) {
        QString erro;
        if (codigo < 0)
            erro = QStringLiteral("Informe o código da transportadora.");
        else if (codigo > 0 && Filtra_Numeros(ovtTransp_Transp_CNPJ_->text()).isEmpty())
            erro = QStringLiteral("O CNPJ da transportadora não foi informado em seu cadastro. Revise-o.");
        else if (codigo > 0 && !TClass_CNPJ_CPF::Valida_CNPJ(ovtTransp_Transp_CNPJ_->text()))
            erro = QStringLiteral("O CNPJ da transportadora não parece estar correto.");
        if (!erro.isEmpty()) {
            ovtTransp_Transp_Codigo_->setFocus();
            Mostra_CidadeTransportadora();
            return erro;
        }
        Mostra_CidadeTransportadora();
    }
    if (ovtTransp_PesoBruto_->Value() < ovtTransp_PesoLiquido_->Value()) {
        ovtTransp_PesoBruto_->setFocus();
        return QStringLiteral("O Peso Bruto informado está menor que o Peso Líquido");
    }
    TReg_DadosTransportadora d;
    Init_DadosTransportadora(d);
    d.CodTransportadora = codigo;
    d.Nome = ovtTransp_Transp_Nome_->text();
    d.CNPJ_CPF = ovtTransp_Transp_CNPJ_->text();
    d.IE = ovtTransp_Transp_IE_->text();
    d.Endereco = ovtTransp_Transp_Endereco_->text();
    d.CodCidade = ovtTransp_Transp_Cidade_->text().trimmed().toInt();
    d.Quantidade = static_cast<std::int32_t>(ovtTransp_Quantidade_->Value().truncToInteger());
    d.Especie = ovtTransp_Especie_->text();
    d.Marca = ovtTransp_Marca_->text();
    d.Numeracao = static_cast<std::int32_t>(ovtTransp_Numeracao_->Value().truncToInteger());
    d.PesoBruto = ovtTransp_PesoBruto_->Value();
    d.PesoLiquido = ovtTransp_PesoLiquido_->Value();
    d.ValorFrete = ovtTransp_Valor_->Value();
    d.Flag = false;
    // Without an NFC-e configuration the branch counts as on the current layout (4.00).
    int versao = 2;
    {
        TClass_NFCeConfig config(1);
        const int filial = ParametrosHost::FilialLogada();
        if (config.HasConfig_ByNum(filial)) {
            QString status;
            config.Consultar_ByNum(filial, true, status);
            if (!status.isEmpty()) Mensagem(0, status, 3, 0);
            TReg_PARNFCE reg;
            config.Get_RegPARNFCE(reg);
            versao = reg.Versao;
        }
    }
    const int posicao = cbFretConta_->currentIndex();
    const QString item = cbFretConta_->currentText();
    if (versao < 2 && (item == kProprioRemetente || item == kModalidades[4]))
        d.ContaFrete = 2;
    else
        d.ContaFrete = posicao - 1;
    resposta.Texto = Encode_DadosTransportadora(d);
    resposta.Confirmado = estado_.TranspCancelado ? 0 : 1;
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaTransportadora(TfDesdobraAux& form) {
    return std::make_unique<TPaginaTransportadora>(form);
}

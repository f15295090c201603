// Header parties and the modules the screen opens: the top-bar module buttons, the supplier of a
// losses note with its lookups, the sale chooser of a customer return, the complementary
// information (Ctrl+O) and the background picture of the item list.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/ui/Info_Complementar.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Autorizacao.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasPartesTela.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;
namespace Partes = RegrasPartesTela;

// Shared with the shortcut table (mrq415_teclas.cpp): a shortcut handler is running.
bool& atalhoRodando() {
    static bool rodando = false;
    return rodando;
}

}  // namespace

bool& Atalho_Rodando() {
    return atalhoRodando();
}

void TFMRQ415::Chamar_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& copia) {
    QStringList desabilitados;
    Bloqueia_Form(this, false, desabilitados);
    Abrir_ModuloIrmao(modulo, copia);
    Bloqueia_Form(this, true, desabilitados);
}

void TFMRQ415::ovbClienteClick(TMMButton* botao) {
    bool& rodando = atalhoRodando();
    if (rodando && !estado_.AtalhoRodando) return;
    const bool meu = !rodando;
    rodando = true;
    const QString modulo = Partes::Modulo_DoBotao(botao->objectName());
    if (Pode_ChamarOutroPrograma() && botao->isEnabled() && !modulo.isEmpty()) {
        Abrir_ModuloIrmao(modulo, parametros_);
        // The product module may have left the shared session inside a read.
        if (botao == ovbProdutos && modo_.isNotModo_PrintNFRetornoCliente()) Desfazer_TransacaoAberta();
    }
    if (meu) rodando = false;
}

// Ctrl+O: the complementary texts of the note, chosen among the definitions for the operation's
// CFOPs in the branch state. They are the ones the posting takes, so it does not ask again.
void TFMRQ415::Abrir_InfoComplementar() {
    std::uint8_t tipo = 0;
    QString status;
    Get_TipoCFOP_ByFinalidade(QString(), tipo, status);
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return;
    }
    cfop_->Carrega_ListaCFOP(TiposCFOP({tipo}), false, TTiposCFOP{}, true, false, status);
    // A user reads no "<.EOF.>": an empty list is said in words.
    if (status == QLatin1String("<.EOF.>"))
        status = QStringLiteral("Não foi encontrado nenhum CFOP cadastrado para esta operação.");
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return;
    }
    // At most 255 characters of codes, and only whole ones: a cut code would match another CFOP.
    QString cfops;
    for (int i = 0; i < cfop_->Get_QtdeLista(); ++i) {
        TReg_SCFCFO registro;
        cfop_->Get_Lista(i, registro, status);
        if (!status.isEmpty()) {
            Mensagem(0, status, 0, 0);
            return;
        }
        const QString codigo = QString::number(registro.CFOP);
        if (cfops.size() + (cfops.isEmpty() ? 0 : 1) + codigo.size() > 255) break;
        if (!cfops.isEmpty()) cfops += u',';
        cfops += codigo;
    }
    TReg_Filtro_InfoComplNF filtro;
    filtro.Filial = parametros_.filial;
    filtro.TipoPreenchimento = 2;
    filtro.Operacoes.set(tipo);
    filtro.CFOPs = cfops;
    filtro.TextoLongo = Get_IndexTipoNota() == RegrasNota::NFe ? 1 : 0;
    std::vector<TReg_InfoComplNF> entradas = Entradas_InfoComplDigitadas(infoComplTexto_);
    TReg_RetornoModulo resultado;
    Criar_InfoCompl(parametros_, filtro, entradas, resultado);
    // Closed without F4, the texts chosen before stay.
    if (resultado.lancado == 1) infoComplTexto_ = Texto_InfoComplDigitadas(entradas);
}

// Operation 2: the branch itself, found among the suppliers by its CNPJ, is the destination.
void TFMRQ415::Preparar_FornecedorPerdas() {
    TReg_CPACDF registro;
    QString status;
    fornecedor_->Consulta_Fornecedor_byCNPJ(ParametrosHost::Texto(P::CNPJFilial), 2, registro, false, status);
    if (!status.isEmpty() || registro.Codigo <= 0) return;
    ovtFornecedor->setText(QString::number(registro.Codigo));
    ovtFornecedorEnter();
}

void TFMRQ415::ovtFornecedorEnter() {
    Entrar_Fornecedor(ovtFornecedor);
}

void TFMRQ415::ovtFornecedorBonificacaoEnter() {
    if (!Entrar_Fornecedor(ovtFornecedorBonificacao)) return;
    const int ultima = compra_->Get_SequenciaLcto(parametros_.filial, TOperacaoCompra::Bonificacao);
    const int digitada = ovtNotaFiscal->text().trimmed().toInt();
    if (digitada == 0 || digitada == ultima) ovtNotaFiscal->setText(QString::number(ultima));
}

bool TFMRQ415::Entrar_Fornecedor(QLineEdit* campo) {
    bool ok = false;
    const int codigo = campo->text().trimmed().toInt(&ok);
    if (!ok || codigo <= 0) {
        campo->setFocus();
        return false;
    }
    codigoFornecedor_ = QString::number(codigo);
    QString status;
    const bool achou = Hit_Fornecedor(codigoFornecedor_, status);
    if (status == QLatin1String("<.EOF.>")) {
        if (Pergunta(QStringLiteral("Fornecedor não localizado, Deseja cadastrar?"),
                     QStringLiteral("Fornecedor não localizado"), false) == 'S' &&
            Pode_ChamarOutroPrograma())
            Abrir_ModuloIrmao(QStringLiteral("hoz405p"), parametros_);
        return false;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Hit_Fornecedor"));
        return false;
    }
    if (!achou) return false;
    if (!Show_InfoFornecedor(status)) {
        codigoFornecedor_.clear();
        return false;
    }
    TReg_CPACDF registro;
    fornecedor_->Get_Registro(registro);
    const QString recusa = Partes::Validar_Fornecedor(estado_.Operacao(), registro);
    if (!recusa.isEmpty() && !modo_.isModo_Automatico()) {
        Mensagem(0, recusa, 0, 0);
        ovtFornecedor->clear();
        ovtNomeFornecedor->clear();
        codigoFornecedor_.clear();
        campo->setFocus();
        return false;
    }
    return true;
}

bool TFMRQ415::Hit_Fornecedor(const QString& codigo, QString& status) {
    status.clear();
    try {
        fornecedor_->Consultar(codigo, true, false, true, status);
        if (!status.isEmpty()) return false;
        TReg_CPACDF registro;
        fornecedor_->Get_Registro(registro);
        status = Partes::Status_Fornecedor(registro);
        if (!status.isEmpty()) return false;
        const QString ufAnterior = ufDestinatario_;
        ufDestinatario_ = registro.RegCidade.UF.toUpper();
        inscricaoDestinatario_ = registro.Inscricao;
        status = Aplicar_NaturezaDestinatario(ufAnterior, false);
        return status.isEmpty();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Fornecedor"), e);
        status.clear();
        return false;
    }
}

bool TFMRQ415::Show_InfoFornecedor(QString& status) {
    status.clear();
    TReg_CPACDF registro;
    fornecedor_->Get_Registro(registro);
    if (BookOperacao->currentIndex() == 1) {
        ovtFornecedor->setText(QString::number(registro.Codigo));
        ovtNomeFornecedor->setText(registro.Razao);
    } else if (BookOperacao->currentIndex() == 2) {
        ovtFornecedorBonificacao->setText(QString::number(registro.Codigo));
        ovtDFornecedorBonificacao->setText(registro.Razao);
    }
    SetHelpContext(ovtFornecedor, 0);
    return true;
}

QString TFMRQ415::ValidaDados(QWidget* campo, bool habilitar) {
    if (campo != ovtBarra) return QString();
    const int operacao = estado_.Operacao();
    TReg_CPACDF fornecedor;
    fornecedor_->Get_Registro(fornecedor);
    Partes::TCabecalhoItens c;
    c.Operacao = operacao;
    c.Automatico = modo_.isModo_Automatico();
    c.FilialVisivel = !BoxFilial->isHidden();
    c.IndiceFilial = BoxFilial->currentIndex();
    // A hidden CFOP box is not the operator's to fill (the posting checks ask it on the same terms).
    c.TemCFOP = BoxCFOPItem->isHidden() || Get_CFOPItem_Selecionado() > 0;
    c.RotuloFornecedor = lblFornecedor->text();
    c.ParteDigitada = !ovtMatricula->text().trimmed().isEmpty();
    QLineEdit* parte = operacao == Op::SaidasPerdas ? ovtFornecedor : ovtMatricula;
    c.ParteConfirmada =
        operacao == Op::SaidasPerdas
            ? fornecedor.Codigo > 0 && ovtFornecedor->text().trimmed().toInt() == fornecedor.Codigo
            : cliente_.Encontrado && ovtMatricula->text().trimmed() == cliente_.Matricula;
    const Partes::TRecusaCabecalho recusa = Partes::Validar_CabecalhoItens(c);
    switch (recusa.Foco) {
        case Partes::TFocoCabecalho::Filial:
            Foca_Controle(BoxFilial);
            break;
        case Partes::TFocoCabecalho::Fornecedor:
        case Partes::TFocoCabecalho::Cliente:
            Foca_Controle(parte);
            break;
        case Partes::TFocoCabecalho::CFOP:
            Foca_Controle(BoxCFOPItem);
            break;
        case Partes::TFocoCabecalho::Nenhum:
            break;
    }
    const bool parteNaPagina = operacao == Op::SaidasPerdas || operacao == Op::SaidasNaoEspecificadas ||
                               operacao == Op::SaidasFidelidade || operacao == Op::RetornoCliente;
    if (recusa.Mensagem.isEmpty() && habilitar && parteNaPagina && !c.Automatico)
        Habilita_Controle(parte, false, -1, QStringLiteral("NOCHANGE"));
    return recusa.Mensagem;
}

void TFMRQ415::ovtMatriculaEnter() {
    const QString texto = ovtMatricula->text().trimmed();
    if (texto.isEmpty()) return;
    const int operacao = estado_.Operacao();
    if (operacao == Op::HomologacaoNFe || operacao == Op::HomologacaoSAT) {
        SetHelpContext(ovtMatricula, 0);
        ovtVendedor->setFocus();
        return;
    }
    QString status;
    const bool achou = Hit_Cliente(0, texto.toLongLong(), true, status);
    if (status == QLatin1String("<.EOF.>")) {
        if (Pergunta(QStringLiteral("Cliente não localizado. Cadastrar agora?"),
                     QStringLiteral("Não localizado"), false) == 'S' &&
            Pode_ChamarOutroPrograma())
            Abrir_ModuloIrmao(QStringLiteral("bej410p"), parametros_);
        return;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Atenção"));
        return;
    }
    if (!achou) return;
    const bool mostrou = Show_InfoCliente_(status);
    if (!status.isEmpty()) Mensagem_Titulo(status, 0, QStringLiteral("Show_InfoCliente"));
    if (!mostrou) return;
    SetHelpContext(ovtMatricula, 0);
    ovtVendedor->setFocus();
}

bool TFMRQ415::Hit_Cliente(int convenio, qint64 codigo, bool pesquisa, QString& status) {
    status.clear();
    bool admitido = false;
    const auto liberar = [this](int tipo, const QString& texto) {
        return Criar_Senha(tipo, texto, QString());
    };
    try {
        const std::shared_ptr<TClientesTela> clientes = Servicos_Tela().Clientes;
        if (!clientes) {
            status = Mensagem_NaoDisponivel(QStringLiteral("O cadastro de clientes"));
            return false;
        }
        const TClienteTela cliente = pesquisa ? clientes->PorMatricula(QString::number(codigo), parametros_)
                                              : clientes->PorChave(convenio, codigo);
        status = cliente.Status;
        if (status.isEmpty() && cliente.Encontrado) {
            TPartesLancamento::TContexto contexto;
            contexto.Operacao = estado_.Operacao();
            contexto.Balcao = config_.ClienteBalcao;
            contexto.ModoRetorno = modo_.isModo_PrintNFRetornoCliente();
            contexto.Automatico = modo_.isModo_Automatico();
            const auto admissao = partes_.Admitir(cliente, contexto, liberar);
            status = admissao.Status;
            admitido = admissao.Admitido;
        }
        TClienteTela reavaliado = cliente;
        if (admitido && estado_.Operacao() == Op::SaidasNaoEspecificadas) {
            const QDate data = estado_.DataHoraLancamento.isValid() ? estado_.DataHoraLancamento.date()
                                                                    : QDate::currentDate();
            reavaliado.Situacao = clientes->ReavaliarAtraso(cliente, data);
            // Now overdue: the supervisor releases it (here also in the print modes).
            if (reavaliado.Situacao != cliente.Situacao && reavaliado.Situacao == 1)
                admitido = partes_.Liberar_Bloqueado(reavaliado, liberar);
        }
        if (admitido) {
            cliente_ = reavaliado;
            const QString ufAnterior = ufDestinatario_;
            inscricaoDestinatario_ = cliente.Inscricao;
            ufDestinatario_ = TPartesLancamento::UF_Destinatario(cliente.UF, config_.UF);
            tributacaoItem_->Contexto.TipoContribuinte = static_cast<std::uint8_t>(
                estado_.Operacao() == Op::SaidasPerdas ? 0 : cliente.TipoContribuinte);
            status = Aplicar_NaturezaDestinatario(ufAnterior, true);
            admitido = status.isEmpty();
        }
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Cliente"), e);
        status.clear();
        admitido = false;
    }
    if (!admitido) {
        for (QLineEdit* e : {ovtMatricula, ovtNomeCliente, ovtConvenio, ovtDconvenio}) e->clear();
    }
    return admitido;
}

// A party's message on the message page of the complementary information, over the item list. An
// unattended run, which no one reads a window in, logs it through the box policy instead.
void TFMRQ415::Mostrar_MensagemParte(int opcao, const QString& texto) {
    const auto& dialogo = Servicos_Tela().DesdobraAux;
    if (!dialogo || modo_.isModo_Automatico()) {
        Mensagem_Titulo(texto, 1, opcao == 4 ? cliente_.NomeConvenio : cliente_.Nome);
        return;
    }
    TReg_DesdobraAux e;
    Init_Reg_DesdobraAux(e);
    e.Opcao = static_cast<std::uint8_t>(opcao);
    e.Texto = texto;
    Posicionar_SobreLista(e);
    dialogo(e, parametros_);
}

// The loaded customer on the screen, with the agreement's and the customer's messages once per entry.
bool TFMRQ415::Show_InfoCliente_(QString& status) {
    status.clear();
    try {
        for (const auto& m : partes_.Mensagens_Cliente(cliente_, modo_.isModo_Wyn450_Tov471()))
            Mostrar_MensagemParte(m.Opcao, m.Texto);
        const QString pontos = TPartesLancamento::Linha_Pontuacao(estado_.Operacao(), cliente_.Pontuacao);
        Show_MsgCliente(pontos);
        ovtNomeCliente->setText(cliente_.Nome);
        ovtMatricula->setText(cliente_.Matricula);
        ovtNomeCliente->setToolTip(cliente_.Convenio + QStringLiteral(" - ") + cliente_.NomeConvenio);
        ovtConvenio->setText(cliente_.Convenio);
        ovtDconvenio->setText(cliente_.NomeConvenio);
        // Narrow read-only fields show the start of their text.
        for (QLineEdit* e : {ovtNomeCliente, ovtConvenio, ovtDconvenio}) e->setCursorPosition(0);
        ovtNomeCliente->setReadOnly(true);
        ovtNomeCliente->setFocusPolicy(Qt::NoFocus);
        return true;
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Show_InfoCliente_"), e);
        return false;
    }
}

// The password library identifies the seller by its own password.
bool TFMRQ415::Validar_Colaborador(int codigo) {
    try {
        TClass_Autorizacao autorizacao(4);
        std::int32_t colaborador = codigo;
        return autorizacao.Validar_Colaborador(ParametrosHost::FilialLogada(), true, colaborador, false,
                                               QString(), QString(), QString(), QString(), QString());
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Validar_SenhaVendedor"), e);
        return false;
    }
}

bool TFMRQ415::Enter_Cabecalho(QWidget* campo) {
    if (!campo) return false;
    Partes::TCampoEnter c;
    c.Nome = campo->objectName();
    c.Operacao = estado_.Operacao();
    c.Transportadora = Get_TipoEntrega() == 3;
    c.FilialPendente = HelpContext(BoxFilial) == 1;
    c.FreteEditavel = !ovtVlrFrete->isReadOnly();
    c.TemItens = estado_.QtdeItens() > 0;
    const Partes::TAcaoEnter acao = Partes::Acao_EnterCabecalho(c);
    if (acao == Partes::TAcaoEnter::Proximo) return false;
    const auto executar = [this, acao] {
        switch (acao) {
            case Partes::TAcaoEnter::ReprocessarFilial:
                BoxFilialChange();
                break;
            case Partes::TAcaoEnter::FocarBarra:
                ovtBarra->setFocus();
                break;
            case Partes::TAcaoEnter::FocarDesconto:
                ovtDesconto->setFocus();
                break;
            case Partes::TAcaoEnter::FocarModalidade:
                BoxModalidadeFrete->setFocus();
                break;
            case Partes::TAcaoEnter::FocarFrete:
                ovtVlrFrete->setFocus();
                break;
            case Partes::TAcaoEnter::Processar:
                ovbProcessarClick();
                break;
            case Partes::TAcaoEnter::Proximo:
                break;
        }
    };
    // After a field's own step, which already runs as a shortcut.
    if (estado_.AtalhoRodando) {
        executar();
        return true;
    }
    return Rodar_Atalho(executar);
}

void TFMRQ415::ovtCodConvenioEnter() {
    const QString texto = ovtCodConvenio->text().trimmed();
    if (texto.isEmpty()) return;
    if (texto.toLongLong() == 0) {
        Mensagem_Titulo(QStringLiteral("Informe um código de convênio para continuar!"), 0,
                        QStringLiteral("Consultar Convênio"));
        return;
    }
    QString status;
    if (!Hit_Convenio(texto, status)) {
        if (status == QLatin1String("<.EOF.>")) {
            if (Pergunta(QStringLiteral("Convênio não localizado ou inativo. Deseja cadastrar?"),
                         QStringLiteral("Convênio não localizado"), false) == 'S' &&
                Pode_ChamarOutroPrograma())
                Abrir_ModuloIrmao(QStringLiteral("bej419p"), parametros_);
        } else if (!status.isEmpty()) {
            Mensagem_Titulo(status, 0, QStringLiteral("Consultar Convênio"));
        }
        return;
    }
    Show_InfoConvenio_();
    ovtBarra->setFocus();
}

// The agreement of the code; in an agreement note it is the recipient.
bool TFMRQ415::Hit_Convenio(const QString& codigo, QString& status) {
    status.clear();
    try {
        const std::shared_ptr<TClientesTela> clientes = Servicos_Tela().Clientes;
        if (!clientes) {
            status = Mensagem_NaoDisponivel(QStringLiteral("O cadastro de convênios"));
            return false;
        }
        const TConvenioTela convenio = clientes->Convenio(codigo);
        status = convenio.Status;
        if (!status.isEmpty()) return false;
        convenio_ = convenio;
        if (estado_.Operacao() == Op::NotaConvenio) {
            cidade_->Consultar(QString::number(convenio.Cidade), false, status);
            if (!status.isEmpty()) return false;
            TReg_CARCID cidade;
            cidade_->Get_Registro(cidade);
            const QString ufAnterior = ufDestinatario_;
            ufDestinatario_ = cidade.UF.toUpper();
            inscricaoDestinatario_ = convenio.Inscricao;
            status = Aplicar_NaturezaDestinatario(ufAnterior, false);
            if (!status.isEmpty()) return false;
        }
        return true;
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Convenio"), e);
        status.clear();
        return false;
    }
}

bool TFMRQ415::Criar_Senha(int tipoSenha, const QString& mensagem, const QString& senha) {
    try {
        TClass_Autorizacao autorizacao(4);
        std::int32_t autorizador = 0;
        return autorizacao.Validar_Liberacao(ParametrosHost::FilialLogada(), tipoSenha, mensagem, autorizador,
                                             senha);
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Criar_Senha"), e);
        return false;
    }
}

void TFMRQ415::ovtMatriculaPesquisa() {
    if (ovtMatricula->isReadOnly() || estado_.DigitacaoBloqueada) return;
    const std::shared_ptr<TClientesTela> clientes = Servicos_Tela().Clientes;
    if (!clientes) {
        Mostrar_NaoDisponivel(QStringLiteral("A pesquisa de clientes"));
        return;
    }
    estado_.DigitacaoBloqueada = true;
    const QString matricula = clientes->Pesquisar(parametros_);
    estado_.DigitacaoBloqueada = false;
    if (matricula.isEmpty()) return;
    ovtMatricula->setText(matricula);
    ovtMatriculaEnter();
}

// The seller typed or chosen: looked up (inactive ones only for the return of a sale), then shown.
void TFMRQ415::ovtVendedorEnter() {
    if (!ovtVendedor->isReadOnly()) {
        const QString texto = ovtVendedor->text().trimmed();
        if (texto.isEmpty()) return;
        if (texto == QLatin1String("990")) {
            Mensagem(0,
                     QStringLiteral("O código \"%1\" é de uso interno ao Quorvel e não pode ser utilizado")
                         .arg(texto),
                     0, 0);
            ovtVendedor->clear();
            return;
        }
        QString status;
        if (!Hit_Vendedor(texto, status)) {
            if (status == QLatin1String("<.EOF.>")) {
                if (Pergunta(QStringLiteral("Vendedor não localizado ou inativo. Deseja cadastrar?"),
                             QStringLiteral("Vendedor não localizado"), false) == 'S' &&
                    Pode_ChamarOutroPrograma())
                    Abrir_ModuloIrmao(QStringLiteral("bej418p"), parametros_);
            } else if (!status.isEmpty()) {
                Mensagem_Titulo(status, 0, QStringLiteral("Hit_Vendedor"));
            }
            return;
        }
        const QString senha =
            partes_.Validar_SenhaVendedor(config_.PedirSenhaVenda, texto.toInt(),
                                          [this](int codigo) { return Validar_Colaborador(codigo); });
        if (!senha.isEmpty()) {
            ovtVendedor->clear();
            ovtDVendedor->clear();
            codigoVendedor_.clear();
            vendedor_->Limpa_Registro();
            Mensagem(0, senha, 0, 0);
            return;
        }
        Show_InfoVendedor();
    }
    if (estado_.Operacao() == Op::RetornoCliente && estado_.QtdeItens() > 0)
        ovbProcessarClick();
    else if (ovtSolicitante->isVisible())
        ovtSolicitante->setFocus();
    else if (BoxEntrega->isVisible())
        BoxEntrega->setFocus();
    else
        ovtBarra->setFocus();
}

// The seller just read, in its fields, as the one the note's checks compare with.
void TFMRQ415::Show_InfoVendedor() {
    TReg_CARVEN vendedor;
    vendedor_->Get_Registro(vendedor);
    ovtVendedor->setText(vendedor.Codigo);
    ovtDVendedor->setText(vendedor.Nome);
    codigoVendedor_ = vendedor.Codigo;
}

bool TFMRQ415::Hit_Vendedor(const QString& codigo, QString& status) {
    status.clear();
    try {
        const bool inativos = estado_.Operacao() == Op::RetornoCliente && !estado_.RetornoSemVenda;
        vendedor_->Consultar(codigo, inativos, QStringLiteral("CÓDIGO DO VENDEDOR"), status);
        return status.isEmpty();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Vendedor"), e);
        status.clear();
        return false;
    }
}

// F2: the standard lookup of the field's party; a chosen code runs the field's Enter step.
void TFMRQ415::Consultar_Parte(QLineEdit* campo) {
    if (campo->isReadOnly()) return;
    const quint8 tipo = campo == ovtVendedor      ? TipoConsulta::kVendedores
                        : campo == ovtCodConvenio ? TipoConsulta::kConvenios
                                                  : TipoConsulta::kFornecedores;
    TReg_EntradaConsultaPadrao entrada;
    Init_RetornoConsultaPadrao(entrada);
    entrada.modo = 2;
    TReg_RetornoConsultaPadrao retorno;
    Criar_Consulta_Geral(tipo, entrada, parametros_, QString(), QString(), 0, retorno);
    const QString codigo = CodigoConsulta(retorno);
    if (codigo.isEmpty()) return;
    campo->setText(codigo);
    if (campo == ovtFornecedor) ovtFornecedorEnter();
    if (campo == ovtFornecedorBonificacao) ovtFornecedorBonificacaoEnter();
    if (campo == ovtVendedor) ovtVendedorEnter();
    if (campo == ovtCodConvenio) ovtCodConvenioEnter();
}

// The sale chooser of a customer return ("nix427ep"): a chosen sale is loaded as the document to
// post; nothing chosen or a load that failed goes back to the transfer (the failure said); a return
// without a sale stays, with note type D1.
void TFMRQ415::Processar_RetornoCliente(int operacao) {
    const bool temModulo =
        operacao == Op::RetornoCliente &&
        QFile::exists(QDir(Host_PastaPrograma()).filePath(QStringLiteral("nix427ep.so"))) &&
        !modo_.isModo_PrintNFRetornoCliente();
    if (!temModulo) return;
    Limpar_RetornoVenda();
    TReg_ParametrosModulo copia = parametros_;
    copia.argumento.set("MRQ415");
    QStringList desabilitados;
    Bloqueia_Form(this, false, desabilitados);
    const Partes::TRespostaRetorno resposta =
        Partes::Ler_RespostaRetorno(Abrir_ModuloIrmao(QStringLiteral("nix427ep"), copia));
    Bloqueia_Form(this, true, desabilitados);
    retornoParcial_ = resposta.Parcial;
    if (BoxTipoNota->count() > 1) {
        const QSignalBlocker quieto(BoxTipoNota);
        BoxTipoNota->setCurrentIndex(1);
    }
    if (resposta.Avulsa) {
        estado_.RetornoSemVenda = true;
        return;
    }
    Show_BoxCFOPItem(true);
    const QString status = resposta.Escolhido ? ProcessRetornoClienteByVenda(resposta.ArquivoSelecao)
                                              : QStringLiteral("<.NO_MSG.CLOSE>");
    if (status.isEmpty()) return;
    // A load that stopped leaves neither items nor the sale behind.
    Limpar_RetornoVenda();
    estado_.Free_CreatePtr();
    ViewProdutos->clear();
    Calcular_Totais();
    if (status != QLatin1String("<.NO_MSG.CLOSE>")) Mensagem(0, status, 1, 0);
    if (estado_.LimiteItensAtingido)
        SetFinalidadePrograma(Op::RetornoCliente);
    else
        SetFinalidadePrograma(Op::Transferencia);
}

// "icones/transparente.jpg" of the program folder, drawn under the item list.
void TFMRQ415::Carregar_Fundo() {
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("icones/transparente.jpg"));
    fundoLista_ = QFile::exists(caminho) ? QPixmap(caminho) : QPixmap();
    ViewProdutos->viewport()->setAutoFillBackground(fundoLista_.isNull());
    ViewProdutos->viewport()->installEventFilter(this);
    ViewProdutos->viewport()->update();
}

// The list's client area holds its header (17 pixels), as the original list did; Qt's viewport
// starts below it, so the tiles are placed in client coordinates and drawn shifted up.
void TFMRQ415::Pintar_FundoFitaDetalhe(QPainter& pintor, const QRect& area) {
    if (fundoLista_.isNull()) return;
    const int cabecalho = ViewProdutos->horizontalHeader()->height();
    QPoint inicio(0, 17);
    if (const QRect r = ViewProdutos->RetanguloLinha(0); r.isValid())
        inicio = QPoint(r.left(), r.top() + cabecalho - 2);
    const QSize cliente(area.width(), area.height() + cabecalho);
    for (const QPoint& p : Partes::Ladrilhos_Fundo(inicio, fundoLista_.size(), cliente))
        pintor.drawPixmap(p - QPoint(0, cabecalho), fundoLista_);
}

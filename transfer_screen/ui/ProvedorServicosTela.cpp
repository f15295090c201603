#include "transfer_screen/ui/ProvedorServicosTela.h"

#include "consumer_fiscal/UtilMovDia_ECF_20.h"
#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "customers/ClienteCTRL.h"
#include "customers/uClass_Convenio.h"
#include "customers/uClass_FechConv.h"
#include "customers/uClass_View_Clientes.h"
#include "fiscal/LancamentoInfoComplNota.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/uClass_NSU.h"
#include "fiscal/uClass_VinculoLcto.h"
#include "fiscal/ui/Info_Complementar.h"
#include "fiscal/ui/uInfoNFManuscrita.h"
#include "framework/GenericException.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_PlanoContas.h"
#include "payments/LancamentoCaixaNota.h"
#include "payments/ParceirosRetorno.h"
#include "payments/VexoPromoCTRL.h"
#include "payments/VexoZarivovCTRL.h"
#include "payments/uClass_ContasReceber.h"
#include "payments/uClass_Diario.h"
#include "payments/uClass_Premio.h"
#include "payments/uclass_pbmconnect.h"
#include "payments/ui/uDesdobraAux.h"
#include "platform/codec/Win1252.h"
#include "transfer_screen/ServicosTela.h"

namespace {

// Owns one object of a higher folder for the form.
template <class T>
class TPosseTela : public TObjetoTela {
public:
    explicit TPosseTela(std::unique_ptr<T> objeto) : objeto_(std::move(objeto)) {}

private:
    std::unique_ptr<T> objeto_;
};

template <class T, class... A>
std::unique_ptr<TObjetoTela> possuir(A&&... argumentos) {
    return std::make_unique<TPosseTela<T>>(std::make_unique<T>(std::forward<A>(argumentos)...));
}

// Channels and arguments as the form's creation table gives them. The NF-e and SAT configurations
// are not built yet: null.
std::unique_ptr<TObjetoTela> criarObjeto(TObjetoSuperior objeto, const TReg_ParametrosModulo& parametros) {
    switch (objeto) {
        case TObjetoSuperior::NFCeConfig:
            return possuir<TClass_NFCeConfig>(3);
        case TObjetoSuperior::ClienteCTRL:
            return possuir<TClienteCTRL>(2, true);
        case TObjetoSuperior::ContasReceber:
            return possuir<TClass_ContasReceber>(4, std::uint8_t{0});
        case TObjetoSuperior::View_Clientes:
            return possuir<TClass_View_Clientes>(parametros);
        case TObjetoSuperior::Convenio:
            return possuir<TClass_Convenio>(3);
        case TObjetoSuperior::Diario:
            return possuir<TClass_Diario>(4);
        case TObjetoSuperior::NFeConfig:
        case TObjetoSuperior::SATConfig:
            return nullptr;
    }
    return nullptr;
}

OperacoesTela::TConfigOferta ofertaNFCe(int filial) {
    OperacoesTela::TConfigOferta oferta;
    TClass_NFCeConfig config(3);
    oferta.Existe = config.HasConfig_ByNum(filial);
    if (!oferta.Existe) return oferta;
    QString status;
    config.Consultar_ByNum(filial, false, status);
    oferta.Falhou = !status.isEmpty();
    TReg_PARNFCE reg;
    config.Get_RegPARNFCE(reg);
    oferta.Ambiente = reg.AmbienteTrabalho;
    return oferta;
}

// The first customer with the branch's CPF/CNPJ and its first agreement link.
TClienteFilial clienteDaFilial(const QString& cnpj, int cidadeFilial) {
    TClienteFilial r;
    TClienteCTRL clientes(2, false);
    auto filtro = std::make_shared<TFilterCliente>();
    filtro->SetCPFCNPJ(Apenas_Numeros(cnpj));
    const auto lista = clientes.Search(filtro);
    if (!lista || lista->empty() || lista->front()->GetConvenios().empty()) return r;
    const TCliente& cliente = *lista->front();
    const TClienteConvenio& vinculo = *cliente.GetConvenios().front();
    r.Encontrado = true;
    r.CidadeDiferente = cliente.GetCidade() != cidadeFilial;
    r.Nome = cliente.GetNome();
    r.Matricula = vinculo.GetMatricula();
    r.UF = cliente.CidadeUF.toUpper();
    r.Convenio = QString::number(vinculo.GetKey().GetConvenio());
    TClass_Convenio convenio(3);
    QString status;
    convenio.Consultar(r.Convenio, false, false, status);
    if (status.isEmpty()) r.NomeConvenio = convenio.Get_Registro().emp_razao;
    return r;
}

QString texto(const ShortString& s) {
    return Win1252::decode(s.bytes());
}

// The search of the register: kind 3 free, kind 4 narrowed to a registration number.
TReg_ResultadoPesquisaClientes pesquisar(int modo, const QString& matricula,
                                         const TReg_ParametrosModulo& parametros) {
    TReg_PesquisaClientes pesquisa;
    pesquisa.Modo = modo;
    pesquisa.Texto.set(Win1252::encode(matricula));
    TReg_ResultadoPesquisaClientes resultado;
    Abrir_TelaPesquisaClientes(pesquisa, parametros, resultado);
    return resultado;
}

// The loaded customer with the link the note uses, as the screen reads it.
TClienteTela clienteDaTela(const TCliente& cliente, const TClienteConvenio& vinculo) {
    TClienteTela r;
    r.Encontrado = true;
    r.Codigo = QString::number(cliente.GetKey().GetCodigo());
    r.Nome = cliente.GetNome();
    r.Matricula = vinculo.GetMatricula();
    r.Convenio = QString::number(vinculo.GetKey().GetConvenio());
    r.UF = cliente.CidadeUF;
    r.Inscricao = Apenas_Numeros(cliente.GetInscricaoEstadual());
    r.CPFCNPJ = cliente.GetCPFCNPJ();
    r.Endereco = cliente.GetEndereco();
    r.EnderecoNum = cliente.GetEnderecoNum();
    r.Telefone = cliente.GetTelefone();
    r.CodCidade = cliente.GetCidade();
    r.CodBairro = cliente.GetBairro();
    r.Complemento = cliente.GetComplemento();
    r.Proximo = cliente.GetProximo();
    r.Situacao = vinculo.GetSituacao();
    r.MensagemCliente = vinculo.GetMensagem();
    r.Pontuacao = cliente.GetPontuacao();
    r.TipoContribuinte = cliente.GetTipoContribuinte();
    r.Email = cliente.GetEmail1();
    TClass_Convenio convenio(3);
    QString status;
    convenio.Consultar(r.Convenio, false, false, status);
    if (status.isEmpty()) {
        r.NomeConvenio = convenio.Get_Registro().emp_razao;
        r.MensagemConvenio = convenio.Get_Registro().emp_mensagem;
    }
    return r;
}

// The customer of the code with its first link of the agreement (the last link when none is of
// it; any agreement when `convenio` is below 0).
TClienteTela clienteComVinculo(std::int64_t codigo, int convenio) {
    TClienteTela r;
    TClienteCTRL clientes(2, false);
    auto chave = std::make_shared<TKeyCliente>();
    chave->SetCodigo(codigo);
    const auto cliente = clientes.Retrieve(chave);
    if (!cliente || cliente->GetConvenios().empty()) {
        r.Status = QStringLiteral("<.EOF.>");
        return r;
    }
    const TClienteConvenio* vinculo = cliente->GetConvenios().back().get();
    for (const auto& c : cliente->GetConvenios())
        if (convenio < 0 || c->GetKey().GetConvenio() == convenio) {
            vinculo = c.get();
            break;
        }
    return clienteDaTela(*cliente, *vinculo);
}

TClienteTela clientePorMatricula(const QString& matricula, const TReg_ParametrosModulo& parametros) {
    TClienteTela r;
    TClienteCTRL clientes(2, false);
    auto filtro = std::make_shared<TFilterCliente>();
    filtro->SetMatricula(matricula);
    const auto lista = clientes.Search(filtro);
    if (!lista || lista->empty()) {
        r.Status = QStringLiteral("<.EOF.>");
        return r;
    }
    std::int64_t codigo = lista->front()->GetKey().GetCodigo();
    int convenio = -1;
    if (lista->size() > 1 || lista->front()->GetConvenios().size() > 1) {
        const TReg_ResultadoPesquisaClientes escolha = pesquisar(4, matricula, parametros);
        if (texto(escolha.Convenio).isEmpty()) return r;
        codigo = texto(escolha.Cliente).toLongLong();
        convenio = texto(escolha.Convenio).toInt();
    }
    return clienteComVinculo(codigo, convenio);
}

// The customer saved with its link of the agreement in the new situation.
void salvarSituacao(const TClienteTela& c, int situacao) {
    TClienteCTRL clientes(2, false);
    auto chave = std::make_shared<TKeyCliente>();
    chave->SetCodigo(c.Codigo.toLongLong());
    const auto lido = clientes.Retrieve(chave);
    if (!lido) return;
    std::shared_ptr<TCliente> copia = lido->Clone();
    for (const auto& v : copia->GetConvenios())
        if (QString::number(v->GetKey().GetConvenio()) == c.Convenio) {
            auto vinculo = v->Clone();
            vinculo->SetSituacao(static_cast<std::uint8_t>(situacao));
            copia->AtualizarConvenio(std::move(vinculo));
            break;
        }
    Protege_Generico(QStringLiteral("TFMRQ415"), QStringLiteral("ClienteCTRL.InsertUpdate"),
                     [&] { clientes.InsertUpdate(copia, std::make_shared<TParametrosInsertUpdate>()); });
}

// The delivery address the user changed on the home-delivery page, saved on a copy of the customer.
void salvarEnderecoCliente(const TClienteTela& c) {
    TClienteCTRL clientes(2, false);
    auto chave = std::make_shared<TKeyCliente>();
    chave->SetCodigo(c.Codigo.toLongLong());
    const auto lido = clientes.Retrieve(chave);
    if (!lido) throw Exception(QStringLiteral("Cliente %1 não localizado.").arg(c.Codigo));
    std::shared_ptr<TCliente> copia = lido->Clone();
    copia->SetBairro(c.CodBairro);
    copia->SetCidade(c.CodCidade);
    copia->SetEndereco(c.Endereco);
    copia->SetEnderecoNum(c.EnderecoNum);
    copia->SetProximo(c.Proximo);
    copia->SetTelefone(c.Telefone);
    copia->SetComplemento(c.Complemento);
    Protege_Generico(QStringLiteral("TFMRQ415"), QStringLiteral("ClienteCTRL.InsertUpdate"),
                     [&] { clientes.InsertUpdate(copia, std::make_shared<TParametrosInsertUpdate>()); });
}

int reavaliarAtraso(const TClienteTela& c, const QDate& dataLancamento) {
    TClass_Convenio convenio(3);
    QString status;
    convenio.Consultar(c.Convenio, false, false, status);
    const TReg_CAREMP registro = convenio.Get_Registro();
    if (!status.isEmpty() || registro.emp_dias_bloquear <= 0) return c.Situacao;
    const QDate inicio(1, 1, 1);
    const QDate corte = dataLancamento.addDays(-registro.emp_dias_bloquear);
    TKeyClienteConvenio chave;
    chave.SetConvenio(c.Convenio.toInt());
    chave.GetCliente().SetCodigo(c.Codigo.toLongLong());
    TClass_ContasReceber receber(4);
    bool atrasado = receber.Get_Saldo_Cliente(chave, inicio, corte) != Currency();
    if (!atrasado && registro.emp_convenio == 0)
        atrasado = convenio.Get_Saldo_Convenio(c.Convenio, inicio, corte) != Currency();
    const int situacao = atrasado ? 1 : (c.Situacao == 1 ? 0 : c.Situacao);
    if (situacao != c.Situacao) salvarSituacao(c, situacao);
    return situacao;
}

TConvenioTela convenioPorCodigo(const QString& codigo) {
    TConvenioTela r;
    TClass_Convenio convenio(3);
    convenio.Consultar(codigo, false, false, r.Status);
    if (!r.Status.isEmpty()) return r;
    const TReg_CAREMP registro = convenio.Get_Registro();
    r.Codigo = registro.emp_empresa;
    r.Razao = registro.emp_razao;
    r.Cidade = registro.emp_cidade;
    r.Inscricao = Apenas_Numeros(registro.emp_inscricao);
    return r;
}

// The box a cash-diary entry goes to: a transfer reads the branch's transfer box first (only its
// failures count), then the terminal's open box is the one used.
QString validarContaCaixa(int operacao, int filial) {
    constexpr TOperacaoCaixa kTransferencia = 5;
    TClass_PlanoContas plano(3);
    std::int32_t grupo = 0, conta = 0;
    QString status;
    plano.Get_PlanoContasByOperacao(kTransferencia, filial, grupo, conta, status);
    if (!status.isEmpty()) return status;
    TClass_Diario diario(3);
    bool caixaDiario = false, caixaGeral = false, financeiro = false;
    diario.Get_StatusConta(grupo, conta, caixaDiario, caixaGeral, financeiro, status);
    if (!status.isEmpty()) return status;
    TReg_SCCLCT2 caixa;
    return caixaDiario ? Validar_CaixaAberto(diario, operacao, filial, caixa) : QString();
}

// A new object per note: it reads the series setting when created, and the give-back asks the one
// that took the last number.
QString Lancar_NSUNota(std::unique_ptr<TClass_NSU>& nsu, const TNotaNSU& nota) {
    nsu = std::make_unique<TClass_NSU>(4);
    TReg_NSUSEQ r;
    r.Filial = nota.Filial;
    r.NSU = nsu->Get_Sequencia_NSU_Lancar(nota.Filial, false);
    r.BaseOperacao = static_cast<std::uint8_t>(nota.BaseOperacao);
    r.TipoNota = nota.TipoNota;
    r.Nota = nota.Nota;
    r.Serie = nota.Serie;
    r.Fornecedor = nota.Fornecedor;
    r.DataEmissao = nota.DataEmissao;
    r.HoraEmissao = nota.HoraEmissao;
    QString status;
    nsu->Inserir(r, status);
    return status;
}

// The agreement note in each billing key's closing: recorded under the keys of the first kind, and
// taking the pending link of those of the second.
QString lancarChavesFaturamento(const QStringList& chaves, const QStringList& vinculos, int filial, int nota,
                                int tipo, const QString& serie) {
    TClass_FechConv fechamento(3);
    QString status;
    for (const QString& linha : chaves) {
        TReg_CARKEYNF r;
        r.key_fg = linha.left(4).toInt();
        r.key_id = linha.mid(4, 18);
        r.key_nf_fg = filial;
        r.key_nf_nota = nota;
        r.key_nf_tipo = tipo;
        r.key_nf_serie = serie;
        fechamento.Grava_CARKEYNF(r, status);
        if (!status.isEmpty()) return status;
    }
    for (const QString& linha : vinculos) {
        TReg_CARKEYNFVinc r;
        r.key_fg = linha.left(4).toInt();
        r.key_id = linha.mid(4, 18);
        r.key_vinculo = linha.mid(22, 4).toInt();
        r.key_nf_fg = filial;
        r.key_nf_nota = nota;
        r.key_nf_tipo = tipo;
        r.key_nf_serie = serie;
        fechamento.Atualiza_CARKEYNFVinc(r, status);
        if (!status.isEmpty()) return status;
    }
    return status;
}

// The links' model of a document type is read on channel 2, inside the posting's transaction.
QString modeloNFPorTipo(int tipoDocumento, int& idModelo, QString& nomeTipo) {
    const auto tipo = TClass_ModelosNF::GetTipoDoctoByNum(tipoDocumento + 1);
    TClass_ModelosNF modelos(2);
    QString status;
    modelos.Consultar_ModeloNF_ByTipoDocto(tipo, QString(), status);
    TReg_ModeloNF r;
    modelos.Get_RegModeloNF(r);
    idModelo = status.isEmpty() ? r.ID : 0;
    if (status == Status::kEof) nomeTipo = TClass_ModelosNF::GetNameTipoDocto(tipo);
    return status;
}

QString pesquisarCliente(const TReg_ParametrosModulo& parametros) {
    const TReg_ResultadoPesquisaClientes escolha = pesquisar(3, QString(), parametros);
    return texto(escolha.Convenio).isEmpty() ? QString() : texto(escolha.Matricula);
}

}  // namespace

void Preencher_ServicosTela(TServicosTela& servicos) {
    servicos.CriarObjeto = criarObjeto;
    servicos.OfertaNFCe = ofertaNFCe;
    servicos.SessaoHomologacao = [](const QString&) {
        return TClass_AmbienteSEFAZ(4).isPermissaoHomologacao();
    };
    servicos.ClienteDaFilial = clienteDaFilial;
    servicos.ClientePorMatricula = clientePorMatricula;
    servicos.ClientePorChave = [](int convenio, qint64 codigo) {
        return clienteComVinculo(codigo, convenio);
    };
    servicos.PesquisarCliente = pesquisarCliente;
    servicos.ConvenioPorCodigo = convenioPorCodigo;
    servicos.ReavaliarAtraso = reavaliarAtraso;
    servicos.DesdobraAux = [](const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros) {
        TReg_DesdobraAux saida;
        Criar_DesdobraAux(entrada, parametros, saida);
        return saida;
    };
    servicos.DesdobraTeleEntrega = [](TReg_DadosTeleEntrega& dados, const TReg_ParametrosModulo& parametros) {
        return Criar_DesdobraAux_TeleEntrega_NEW(dados, parametros, false);
    };
    servicos.SalvarEnderecoCliente = salvarEnderecoCliente;
    servicos.CargaModulo = Inicializa_MovDia_ECF;
    servicos.ValidarContaCaixa = validarContaCaixa;
    servicos.PontosPremio = [](const QString& produto, std::int32_t& pontos) {
        TClass_Premio premio(2);
        QString status;
        premio.Consultar(produto, status);
        TReg_Premio registro;
        premio.Get_Registro(registro);
        pontos = status.isEmpty() ? registro.Pontos : 0;
        return status;
    };
    servicos.EscolherLotesSaida = [](const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                     const QString& lotesLivres, QString& escolhidos) {
        TReg_DesdobraAux saida;
        Criar_DesdobraAux_LotesVcto(entrada, parametros, lotesLivres, saida);
        escolhidos = saida.Texto;
        return saida.Confirmado == 1;
    };
    // The end-of-run trace reads the entry the step last wrote.
    auto caixa = std::make_shared<TLancamentoCaixaNota>();
    servicos.LancarCaixaDiario = [caixa](const TNotaLancadaTela& nota, bool& rastro) {
        return caixa->Lancar_Caixa_Diario(nota, rastro);
    };
    servicos.RastroCaixaDiario = [caixa](int operacao, int nivel) { caixa->Rastro_Final(operacao, nivel); };
    servicos.LancarInfoComplementares = Lancar_InfoComplementares_ObsFiscais;
    servicos.MarkaEstornarVenda = ParceirosRetorno::Marka_EstornarVenda;
    servicos.MarkaConfirmarEstorno = ParceirosRetorno::Marka_ConfirmarEstorno;
    servicos.ConsignetInfoVenda = ParceirosRetorno::Consignet_InfoVenda;
    servicos.ConsignetCancelarVenda = ParceirosRetorno::Consignet_CancelarVenda;
    servicos.RetornoPromocao = Retorno_PromocaoCliente;
    servicos.InfoComplDigitadas = Digitar_InfoComplementares;
    servicos.ModeloNotaPapel = Get_ModeloNotaPapel;
    servicos.InfoNFManuscrita = Digitar_NFManuscrita;
    servicos.StatusContaCaixa = [](int grupo, int conta, bool& caixa, bool& geral, bool& financeiro) {
        QString status;
        TClass_Diario(4).Get_StatusConta(grupo, conta, caixa, geral, financeiro, status);
        return status;
    };
    // The give-back asks the NSU object of the last note whether it took its number in a transaction
    // of its own.
    auto nsu = std::make_shared<std::unique_ptr<TClass_NSU>>();
    servicos.LancarNSUNota = [nsu](const TNotaNSU& nota) { return Lancar_NSUNota(*nsu, nota); };
    servicos.DevolverNSU = [nsu](int filial, bool transacaoPropria) {
        QString status;
        if (*nsu && (*nsu)->isSequenciaObtida())
            (*nsu)->Rollback_Sequencia_NSU_Lancar(filial, transacaoPropria, status);
        return status;
    };
    servicos.LancarVinculo = [](const TReg_VinculoLcto& vinculo, bool proximaSequencia) {
        QString status;
        TClass_VinculoLcto(2).Add_VinculoLcto(vinculo, proximaSequencia, status);
        return status;
    };
    servicos.ModeloNFPorTipo = modeloNFPorTipo;
    servicos.DecodificarModeloNF = [](const QString& texto, int& tipoDocumento, int& idModelo) {
        TReg_ModeloNF r;
        TClass_ModelosNF(4).DecodeInfoModeloNF(texto, r);
        tipoDocumento = static_cast<int>(r.TipoDocumento);
        idModelo = r.ID;
    };
    servicos.LancarChavesFaturamento = lancarChavesFaturamento;
    servicos.CriarVexoZarivov = [](int canal, bool carregar) -> std::unique_ptr<IControleVexoZarivov> {
        return std::make_unique<TVexoZarivovCTRL>(canal, carregar);
    };
    servicos.CriarPbmConnect = [](int tipo) -> std::unique_ptr<IPontePBM> {
        return std::make_unique<TClass_PbmConnect>(tipo);
    };
    servicos.DebitarPontuacao = [](const QString& convenio, const QString& cliente, int pontos, int& saldo) {
        return TClass_ContasReceber(4, std::uint8_t{0})
            .Debitar_PontuacaoCliente(convenio, cliente, pontos, saldo);
    };
}

namespace {

// The module is one library of every folder: its screen gets these services as soon as it is
// loaded, before the host can call it.
[[maybe_unused]] const bool g_Preenchido = (Preencher_ServicosTela(Servicos_Tela()), true);

}  // namespace

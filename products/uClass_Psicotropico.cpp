#include "products/uClass_Psicotropico.h"

#include <functional>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"

namespace {

using LeituraCampos::Texto;

const QString kFalta = QStringLiteral("Falta informar %1");

QString numero(std::int64_t v) {
    return QString::number(v);
}

// A date text that is not one binds null.
QString dataTexto(const QDate& d) {
    return d.isValid() ? DateUtil::textoData(d) : QString();
}

// 3-digit code followed by the text.
QString orgao(std::int32_t codigo, const QString& texto) {
    return Alinha_Str(numero(codigo), 3, false) + texto;
}

// The code (1 when the first three characters are no number) and the text of a stored issuing body.
void leOrgao(const QString& coluna, std::int32_t& codigo, QString& texto) {
    codigo = LeituraCampos::InteiroOuPadrao(coluna.left(3), 1);
    bool temDigito = false;
    for (QChar c : coluna) temDigito = temDigito || c.isDigit();
    texto = temDigito ? coluna.mid(3, 10) : coluna;
}

QDate dataLeniente(int canal, const char* coluna) {
    const QDate d = DateUtil::dataDeTexto(Texto(canal, QString::fromLatin1(coluna)).left(10));
    return d.isValid() ? d : QDate();
}

QString colunaSaldo(std::uint8_t sinal) {
    switch (sinal) {
        case SinalPsi::Entrada:
            return QStringLiteral("SLD_ENTRADA");
        case SinalPsi::Saida:
            return QStringLiteral("SLD_SAIDA");
        case SinalPsi::Perda:
            return QStringLiteral("SLD_PERDAS");
        default:
            return QStringLiteral("SLD_TRANSF");
    }
}

}  // namespace

TClass_Psicotropico::TClass_Psicotropico(int canal, void*, bool)
    : TClass_Base(canal, QStringLiteral("TClass_Psicotropico")) {
    Init_Reg_ESTPSI(atual_);
    comSerie_ = ParametrosHost::SerieNaChave();
    temRecebimento_ = isFieldExists(QStringLiteral("estpsi"), QStringLiteral("psi_dt_recebimento"), 0);
    spCapital_ = isSPCapital(QString());
}

void TClass_Psicotropico::Init_Reg_ESTPSI(TReg_ESTPSI& registro) {
    registro = TReg_ESTPSI();
}

std::uint8_t TClass_Psicotropico::Get_MotivoPerda_ByNum(int n) {
    return n >= 0 && n <= 10 ? static_cast<std::uint8_t>(n) : 2;
}

BaseOperPsi TClass_Psicotropico::GetBaseOper_By_NumTipo(int n) {
    switch (n) {
        case 0:
            return BaseOperPsi::Geral;
        case 1:
            return BaseOperPsi::Saida;
        case 2:
            return BaseOperPsi::Perda;
        case 3:
            return BaseOperPsi::Transferencia;
        default:
            throw Exception(
                QStringLiteral("Erro em \"GetBaseOper_By_NumTipo\": Número de Base_Oper %1 desconhecido")
                    .arg(n));
    }
}

int TClass_Psicotropico::GetNumBase_By_BaseOper(BaseOperPsi base) {
    switch (base) {
        case BaseOperPsi::Saida:
            return 1;
        case BaseOperPsi::Perda:
            return 2;
        case BaseOperPsi::Transferencia:
            return 3;
        case BaseOperPsi::Geral:
            return 0;
    }
    throw Exception(
        QStringLiteral("Erro em \"GetNumBase_By_BaseOper\": Tipo de Dados [Base_Oper] desconhecido"));
}

int TClass_Psicotropico::Get_Trimestre(const QDate& data) {
    return (data.month() - 1) / 3 + 1;
}

QString TClass_Psicotropico::Sem_Acesso(const QString& acao) const {
    return QStringLiteral("Usuário %1 sem acesso a %2").arg(ParametrosHost::UsuarioLogado(), acao);
}

void TClass_Psicotropico::Valida_Informacao(const TReg_ESTPSI& r, QString& status) const {
    status = Status::kErroDefault;
    const bool saida = r.Sinal == SinalPsi::Saida;
    const auto falta = [&](const QString& nome) { status = kFalta.arg(nome); };
    if (r.FG <= 0) return falta(QStringLiteral("FILIAL"));
    if (r.Codigo <= 0) return falta(QStringLiteral("PRODUTO"));
    if (inclusao_ && r.Key < 1) return falta(QStringLiteral("CAMPO CHAVE \"KEY\""));
    if (saida) {
        if (!DateUtil::dataDeTexto(r.DtReceita).isValid())
            return falta(QStringLiteral("DATA PRESCRIÇÃO/RECEITA"));
        if (r.NomeMedico.trimmed().isEmpty()) return falta(QStringLiteral("NOME DO MEDICO"));
        if (r.CRMMedico.trimmed().isEmpty()) return falta(QStringLiteral("CRM MEDICO"));
        if (r.Conselho < 1 || r.Conselho > 6)
            return falta(QStringLiteral("CONSELHO - DEVE SER CRM/CRO/CRV/CRN ou RMS"));
    }
    if (r.Qtde <= 0) return falta(QStringLiteral("QUANTIDADE"));
    if (r.Sinal == SinalPsi::Geral) return falta(QStringLiteral("SINAL - NAO DEVE SER \"GERAL\""));
    if (saida) {
        for (const QString* uf : {&r.ExpedidorUF, &r.ExpedidorUFCompr})
            if (!uf->trimmed().isEmpty() && !Valida_UF(uf->trimmed())) {
                status = QStringLiteral("UF Emissor do documento de identidade é inválida");
                return;
            }
    }
    status.clear();
}

void TClass_Psicotropico::Gravar_Alterar(const TReg_ESTPSI& registro, bool calculaSequencia,
                                         QString& status) {
    Protege(QStringLiteral("Gravar_Alterar"), [&] {
        status = Status::kErroDefault;
        if (inclusao_ ? !Pode_Cadastrar() : !Pode_Alterar()) {
            status = Sem_Acesso(inclusao_ ? QStringLiteral("cadastrar") : QStringLiteral("alterar"));
            return;
        }
        Valida_Informacao(registro, status);
        if (!status.isEmpty()) return;
        Valida_Tabela(Canal());
        Gravar(registro, calculaSequencia, status);
    });
}

void TClass_Psicotropico::Gravar(const TReg_ESTPSI& registro, bool calculaSequencia, QString& status) {
    TReg_ESTPSI r = registro;
    const int c = Canal();
    if (calculaSequencia && inclusao_) {
        Envia_SQL(
            QStringLiteral("Select max(PSI_SEQUENCIA) as MAX from estpsi where psi_fg=:fg"
                           " and psi_codigo=:cod and psi_dt_emissao=:emiss"));
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, numero(r.FG));
        ligacao.add(SQL_INTEIRO, numero(r.Codigo));
        ligacao.add(SQL_DATA, dataTexto(r.DtEmissao));
        Exec_SQL(c, EXEC_ABRIR);
        r.Sequencia = (Exec_SQL(c, EXEC_EOF) ? 0 : LeituraCampos::InteiroOuPadrao(Texto(c, "MAX"), 0)) + 1;
        if (!ParametrosHost::Ligado(ParametroHost::CaixaOffLine)) r.SubSeq = 0;
    }
    const std::int32_t anterior = inclusao_ ? 0 : atual_.Qtde;
    if (inclusao_)
        Inserir(r);
    else
        Alterar(r);
    Atualiza_Saldo(r.FG, r.Codigo, r.Qtde - anterior, r.DtEmissao, r.Sinal, false, status);
    if (!status.isEmpty()) return;
    TClass_Lote::Inserir_ESTLOT1_ByTexto(c, r.FG, r.Codigo, r.Lote, r.FabricacaoLote, r.DtVencLote, r.RegMS,
                                         status);
    if (!status.isEmpty()) return;
    atual_ = r;
    status.clear();
}

void TClass_Psicotropico::Inserir(const TReg_ESTPSI& r) {
    MapaLinha::Linha l(QStringLiteral("estpsi"));
    l.inteiro("PSI_FG", "FG", r.FG)
        .inteiro("PSI_CODIGO", "CODIGO", r.Codigo)
        .data("PSI_DT_EMISSAO", "DT_EMISSAO", r.DtEmissao)
        .inteiro("PSI_SEQUENCIA", "SEQ", r.Sequencia)
        .inteiro("PSI_SUB_SEQ", "SUB_SEQ", r.SubSeq)
        .inteiro("PSI_EMPRESA", "EMPRESA", numero(LeituraCampos::Inteiro64OuPadrao(r.Empresa)))
        .inteiro("psi_cod_cliente", "CLIENTE", numero(LeituraCampos::Inteiro64OuPadrao(r.Cliente)))
        .texto("PSI_RAZAO", "RAZAO", r.Razao.left(40))
        .texto("PSI_ENDERECO", "ENDERECO", r.Endereco)
        .texto("PSI_FONE", "FONE", r.Fone)
        .texto("PSI_CNPJ", "CNPJ", r.CNPJ)
        .texto("PSI_ORGAO_EMI", "ORGAO", r.OrgaoEmi)
        .texto("PSI_NOME_MEDICO", "NOME_MEDICO", r.NomeMedico)
        .texto("PSI_CRM_MEDICO", "CRM_MEDICO", r.CRMMedico)
        .inteiro("PSI_NOTA", "NOTA", r.Nota)
        .inteiro("PSI_QTDE", "QTDE", r.Qtde)
        .inteiro("PSI_SINAL", "SINAL", r.Sinal)
        .inteiro("PSI_VEND", "VEND", r.Vend)
        .texto("PSI_RECEITA", "RECEITA", r.Receita)
        .decimal("PSI_PRESCRITA", "PRESCRITA", numero(r.Prescrita))
        .inteiro("PSI_CONSELHO", "CONSELHO", r.Conselho)
        .inteiro("PSI_KEY", "KEY", r.Key)
        .inteiro("PSI_BASE_OPER", "BASEOPER", GetNumBase_By_BaseOper(r.BaseOper))
        .inteiro("PSI_TIPO_NOTA", "TIPONOTA", r.TipoNota)
        .texto("PSI_EXPEDIDOR_ORGAO", "ORGAOEXP", orgao(r.CodExpedidorOrgao, r.ExpedidorOrgao))
        .texto("PSI_EXPEDIDOR_UF", "UFEXP", r.ExpedidorUF)
        .texto("PSI_LOTE", "LOTE", r.Lote)
        .data("PSI_DT_RECEITA", "DTREC", r.DtReceita)
        .texto("psi_expedidor_orgao_compr", "expedidor_orgao_compr",
               orgao(r.CodExpedidorOrgaoCompr, r.ExpedidorOrgaoCompr))
        .texto("psi_expedidor_uf_compr", "expedidor_uf_compr", r.ExpedidorUFCompr)
        .texto("psi_razao_compr", "razao_compr", r.RazaoCompr.left(40))
        .texto("psi_cnpj_compr", "cnpj_compr", r.CNPJCompr);
    if (comSerie_) l.texto("PSI_SERIE_NOTA", "SERIE_NOTA", r.SerieNota);
    l.inteiro("psi_motivo_perda", "motivo_perda", r.MotivoPerda)
        .inteiro("psi_farmaceutico", "farmaceutico", r.Farmaceutico)
        .data("psi_dt_venc_lote", "dt_venc_lote", r.DtVencLote)
        .inteiro("psi_situacao", "psi_situacao", r.Situacao)
        .inteiro("psi_cidade", "cidade", r.Cidade)
        .inteiro("psi_bairro", "bairro", r.Bairro)
        .texto("psi_numero", "numero", r.Numero)
        .longo("psi_observacao", "observacao", r.Observacao)
        .texto("psi_inscricao", "inscricao", r.Inscricao)
        .data("psi_dt_lcto", "dtlcto", r.DtLcto);
    if (r.RespLiberacao != 0)
        l.inteiro("psi_resp_liberacao", "resplib", r.RespLiberacao)
            .data("psi_dt_liberacao", "datalib", r.DtLiberacao);
    l.data("psi_nascto_paciente", "nascto_paciente", r.NasctoPaciente)
        .inteiro("psi_sexo_paciente", "sexo_paciente", r.SexoPaciente)
        .inteiro("psi_uso_medicamento", "uso_medicamento", r.UsoMedicamento)
        .texto("psi_reg_ms", "reg_ms", r.RegMS);
    if (temRecebimento_ && r.DtRecebimento.isValid())
        l.data("psi_dt_recebimento", "psi_dt_recebimento", r.DtRecebimento);
    l.data("psi_dt_movimentacao", "psi_dt_movimentacao", r.DtMovimentacao)
        .flag("psi_uso_prolongado", "psi_uso_prolongado", r.UsoProlongado)
        .flag("psi_inconsistencia", "psi_inconsistencia", r.Inconsistencia)
        .texto("psi_cid", "psi_cid", r.CID)
        .inteiro("psi_seq_item_nota", "psi_seq_item_nota", r.SeqItemNota)
        .insere(Canal());
}

void TClass_Psicotropico::Alterar(const TReg_ESTPSI& r) {
    const TReg_ESTPSI& a = atual_;
    MapaLinha::Linha l(QStringLiteral("estpsi"));
    l.inteiro("psi_fg", "id1", r.FG)
        .valor(QStringLiteral("psi_dt_emissao"), QStringLiteral("id2"), SQL_DATA, dataTexto(r.DtEmissao))
        .inteiro("psi_codigo", "id3", r.Codigo)
        .inteiro("psi_sequencia", "id4", r.Sequencia)
        .inteiro("psi_sub_seq", "id5", r.SubSeq)
        .inteiro("psi_key", "id6", r.Key)
        .chave();
    const auto campo = [&](const char* col, const QString& antigo, const QString& novo, int tipo) {
        const QString c = QString::fromLatin1(col);
        if (tipo == SQL_TEXTO && novo.size() >= 256)
            l.longo(c, c, novo);
        else
            l.valor(c, c, tipo, novo);
        l.mudou(antigo != novo);
    };
    const auto txt = [&](const char* col, const QString& antigo, const QString& novo) {
        campo(col, antigo, novo, SQL_TEXTO);
    };
    const auto num = [&](const char* col, std::int64_t antigo, std::int64_t novo) {
        campo(col, numero(antigo), numero(novo), SQL_INTEIRO);
    };
    const auto dt = [&](const char* col, const QString& antigo, const QString& novo) {
        campo(col, antigo, novo, SQL_DATA);
    };
    num("psi_empresa", LeituraCampos::Inteiro64OuPadrao(a.Empresa),
        LeituraCampos::Inteiro64OuPadrao(r.Empresa));
    num("psi_cod_cliente", LeituraCampos::Inteiro64OuPadrao(a.Cliente),
        LeituraCampos::Inteiro64OuPadrao(r.Cliente));
    txt("psi_razao", a.Razao, r.Razao);
    txt("psi_razao_compr", a.RazaoCompr, r.RazaoCompr);
    txt("psi_endereco", a.Endereco, r.Endereco);
    txt("psi_fone", a.Fone, r.Fone);
    txt("psi_cnpj", a.CNPJ, r.CNPJ);
    txt("psi_cnpj_compr", a.CNPJCompr, r.CNPJCompr);
    txt("psi_orgao_emi", a.OrgaoEmi, r.OrgaoEmi);
    txt("psi_nome_medico", a.NomeMedico, r.NomeMedico);
    txt("psi_crm_medico", a.CRMMedico, r.CRMMedico);
    num("psi_nota", a.Nota, r.Nota);
    txt("psi_serie_nota", a.SerieNota, r.SerieNota);
    num("psi_qtde", a.Qtde, r.Qtde);
    num("psi_sinal", a.Sinal, r.Sinal);
    num("psi_vend", a.Vend, r.Vend);
    txt("psi_receita", a.Receita, r.Receita);
    campo("psi_prescrita", numero(a.Prescrita), numero(r.Prescrita), SQL_DECIMAL);
    num("psi_conselho", a.Conselho, r.Conselho);
    num("psi_base_oper", GetNumBase_By_BaseOper(a.BaseOper), GetNumBase_By_BaseOper(r.BaseOper));
    num("psi_tipo_nota", a.TipoNota, r.TipoNota);
    txt("psi_expedidor_orgao", orgao(a.CodExpedidorOrgao, a.ExpedidorOrgao),
        orgao(r.CodExpedidorOrgao, r.ExpedidorOrgao));
    txt("psi_expedidor_orgao_compr", orgao(a.CodExpedidorOrgaoCompr, a.ExpedidorOrgaoCompr),
        orgao(r.CodExpedidorOrgaoCompr, r.ExpedidorOrgaoCompr));
    txt("psi_expedidor_uf", a.ExpedidorUF, r.ExpedidorUF);
    txt("psi_expedidor_uf_compr", a.ExpedidorUFCompr, r.ExpedidorUFCompr);
    txt("psi_lote", a.Lote, r.Lote);
    dt("psi_dt_receita", a.DtReceita, r.DtReceita);
    num("psi_motivo_perda", a.MotivoPerda, r.MotivoPerda);
    num("psi_farmaceutico", a.Farmaceutico, r.Farmaceutico);
    dt("psi_dt_venc_lote", a.DtVencLote, r.DtVencLote);
    num("psi_situacao", a.Situacao, r.Situacao);
    num("psi_cidade", a.Cidade, r.Cidade);
    num("psi_bairro", a.Bairro, r.Bairro);
    txt("psi_numero", a.Numero, r.Numero);
    txt("psi_observacao", a.Observacao, r.Observacao);
    txt("psi_inscricao", a.Inscricao, r.Inscricao);
    dt("psi_dt_lcto", dataTexto(a.DtLcto), dataTexto(r.DtLcto));
    dt("psi_nascto_paciente", dataTexto(a.NasctoPaciente), dataTexto(r.NasctoPaciente));
    num("psi_sexo_paciente", a.SexoPaciente, r.SexoPaciente);
    num("psi_uso_medicamento", a.UsoMedicamento, r.UsoMedicamento);
    txt("psi_reg_ms", a.RegMS, r.RegMS);
    if (temRecebimento_) dt("psi_dt_recebimento", dataTexto(a.DtRecebimento), dataTexto(r.DtRecebimento));
    dt("psi_dt_movimentacao", dataTexto(a.DtMovimentacao), dataTexto(r.DtMovimentacao));
    txt("psi_uso_prolongado", BoolToStr01(a.UsoProlongado), BoolToStr01(r.UsoProlongado));
    txt("psi_inconsistencia", BoolToStr01(a.Inconsistencia), BoolToStr01(r.Inconsistencia));
    txt("psi_cid", a.CID, r.CID);
    num("psi_seq_item_nota", a.SeqItemNota, r.SeqItemNota);
    // Nothing changed: no statement.
    l.atualizaMudadas(Canal());
}

void TClass_Psicotropico::Atualiza_Saldo(std::int32_t filial, std::int32_t codigo, std::int32_t quantidade,
                                         const QDate& data, std::uint8_t sinal, bool subtrair,
                                         QString& status) {
    Protege(QStringLiteral("Atualiza_Saldo"), [&] {
        status = Status::kErroDefault;
        if (inclusao_ ? !Pode_Cadastrar() : !Pode_Alterar()) {
            status = Sem_Acesso(inclusao_ ? QStringLiteral("cadastrar") : QStringLiteral("alterar"));
            return;
        }
        if (filial <= 0) return void(status = kFalta.arg(QStringLiteral("FILIAL")));
        if (!data.isValid()) return void(status = kFalta.arg(QStringLiteral("DATA EMISSÃO")));
        if (codigo <= 0) return void(status = kFalta.arg(QStringLiteral("CODIGO PRODUTO")));
        if ((quantidade == 0 && sinal != SinalPsi::Geral) || sinal > SinalPsi::Geral) {
            status.clear();
            return;
        }
        QString sql;
        if (sinal == SinalPsi::Geral) {
            sql = QStringLiteral("Update psisld set SLD_ANTERIOR=:QTD");
        } else {
            const QString col = colunaSaldo(sinal);
            sql = (QStringLiteral("Update psisld set ") + col + u'=' + col).leftJustified(44, u' ') +
                  (subtrair ? QStringLiteral("-") : QStringLiteral("+")) + QStringLiteral(" :QTD");
        }
        sql += QStringLiteral(
            " where sld_fg=:fg and sld_codigo=:cod and sld_sequencia=:seq "
            "   and sld_trimestre=:tri and sld_ano=:ano ");
        const int c = Canal();
        const auto atualiza = [&] {
            Envia_SQL(sql);
            MapaLinha::Valores ligacao(c);
            ligacao.add(SQL_INTEIRO, numero(quantidade));
            ligacao.add(SQL_INTEIRO, numero(filial));
            ligacao.add(SQL_INTEIRO, numero(codigo));
            ligacao.add(SQL_INTEIRO, QStringLiteral("0"));
            ligacao.add(SQL_INTEIRO, numero(Get_Trimestre(data)));
            ligacao.add(SQL_INTEIRO, numero(data.year()));
            Exec_SQL(c, EXEC_EXECUTAR);
            return Get_LastColunas_Afetadas(c);
        };
        if (atualiza() == 0 && sinal != SinalPsi::Geral) {
            MapaLinha::Linha(QStringLiteral("psisld"))
                .inteiro("SLD_FG", "FG", filial)
                .inteiro("SLD_CODIGO", "CODIGO", codigo)
                .inteiro("SLD_SEQUENCIA", "SEQ", 0)
                .inteiro("SLD_TRIMESTRE", "TRIMESTRE", Get_Trimestre(data))
                .inteiro("SLD_ANO", "ANO", data.year())
                .expressao("SLD_ANTERIOR", "0")
                .expressao("SLD_ENTRADA", "0")
                .expressao("SLD_SAIDA", "0")
                .expressao("SLD_PERDAS", "0")
                .expressao("SLD_TRANSF", "0")
                .insere(c);
            atualiza();
        }
        status.clear();
    });
}

void TClass_Psicotropico::Suprimir(const TReg_ESTPSI& r, bool porChave, const QString& errata,
                                   QString& status) {
    Protege(QStringLiteral("Suprimir"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Excluir()) return void(status = Sem_Acesso(QStringLiteral("excluir")));
        if (r.FG <= 0) return void(status = kFalta.arg(QStringLiteral("FILIAL")));
        if (!r.DtEmissao.isValid()) return void(status = kFalta.arg(QStringLiteral("DATA EMISSÃO")));
        if (r.Codigo <= 0) return void(status = kFalta.arg(QStringLiteral("CODIGO PRODUTO")));
        if (errata.size() < 15)
            return void(status = QStringLiteral("A Errata deve conter 15 ou mais caracteres!"));
        if (porChave && r.Sequencia <= 0) return void(status = kFalta.arg(QStringLiteral("SEQUENCIA")));
        if (porChave && r.SubSeq < 0) return void(status = kFalta.arg(QStringLiteral("SUB SEQUENCIA")));
        const int c = Canal();
        QString sql = QStringLiteral(
            " select estpsi.*,estlot1.lot_fabricacao as psi_dt_fabricacao_lote from estpsi left join estlot1"
            " on lot_fg = psi_fg and lot_codigo = psi_codigo and lot_lote = psi_lote"
            " where psi_fg=:fg and psi_dt_emissao=:emissao and psi_codigo=:produto");
        sql += porChave ? QStringLiteral(" and psi_sequencia=:seq and psi_sub_seq=:subseq and psi_key=:key")
                        : QStringLiteral(
                              " and psi_empresa=:convforn and psi_cod_cliente=:cliente"
                              " and psi_nota=:nota and psi_sinal=:sinal and psi_vend=:vendedor");
        // Rows already suppressed stay as they are: a second suppression would reverse their
        // balance twice.
        sql += QStringLiteral(" and psi_situacao<>1");
        if (comSerie_) sql += QStringLiteral(" and psi_serie_nota=:serie");
        Envia_SQL(sql);
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, numero(r.FG));
        ligacao.add(SQL_DATA, dataTexto(r.DtEmissao));
        ligacao.add(SQL_INTEIRO, numero(r.Codigo));
        if (porChave) {
            for (std::int32_t v : {r.Sequencia, r.SubSeq, r.Key}) ligacao.add(SQL_INTEIRO, numero(v));
        } else {
            ligacao.add(SQL_INTEIRO, numero(LeituraCampos::Inteiro64OuPadrao(r.Empresa)));
            ligacao.add(SQL_INTEIRO, numero(LeituraCampos::Inteiro64OuPadrao(r.Cliente)));
            for (std::int32_t v : {r.Nota, std::int32_t(r.Sinal), r.Vend})
                ligacao.add(SQL_INTEIRO, numero(v));
        }
        if (comSerie_) ligacao.add(SQL_TEXTO, r.SerieNota);
        Exec_SQL(c, EXEC_ABRIR);
        QList<TReg_ESTPSI> linhas;
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_ESTPSI l;
            Move_Sql_To_Record(l, false, false);
            linhas.append(l);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        for (const TReg_ESTPSI& l : linhas) {
            Atualiza_Saldo(l.FG, l.Codigo, l.Qtde, l.DtEmissao, r.Sinal, true, status);
            if (!status.isEmpty()) return;
            const QString obs =
                l.Observacao.trimmed().isEmpty() ? l.Observacao + errata : l.Observacao + u'|' + errata;
            Envia_SQL(
                QStringLiteral("update estpsi set psi_situacao=1, psi_observacao=:obs "
                               "where psi_fg=:fg and psi_dt_emissao=:data"
                               "  and psi_codigo=:cod and psi_sequencia=:seq"
                               "  and psi_sub_seq=:subseq and psi_key=:key"));
            MapaLinha::Valores supressao(c);
            supressao.longo(obs);
            supressao.add(SQL_INTEIRO, numero(l.FG));
            supressao.add(SQL_DATA, dataTexto(l.DtEmissao));
            for (std::int32_t v : {l.Codigo, l.Sequencia, l.SubSeq, l.Key})
                supressao.add(SQL_INTEIRO, numero(v));
            Exec_SQL(c, EXEC_EXECUTAR);
        }
        status.clear();
    });
}

void TClass_Psicotropico::Cancelar_PSIREC(const QString& chaveVenda, QString& status) {
    Protege(QStringLiteral("Cancelar_PSIREC"), [&] {
        status = Status::kErroDefault;
        Envia_SQL(QStringLiteral("update psirec set rec_situacao=1  where rec_chave_venda=:chave "));
        MapaLinha::Valores(Canal()).add(SQL_TEXTO, chaveVenda);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_Psicotropico::Move_Sql_To_Record(TReg_ESTPSI& r, bool comJoins, bool contado) const {
    using namespace LeituraCampos;
    const int c = Canal();
    Init_Reg_ESTPSI(r);
    r.FG = Inteiro(c, "psi_fg");
    r.DtEmissao = DateUtil::dataDeTexto(Texto(c, "psi_dt_emissao"));
    if (!r.DtEmissao.isValid()) throw Exception(QStringLiteral("psi_dt_emissao não é uma data válida"));
    r.Codigo = Inteiro(c, "psi_codigo");
    r.Sequencia = Inteiro(c, "psi_sequencia");
    r.SubSeq = Inteiro(c, "psi_sub_seq");
    r.Key = Inteiro(c, "psi_key");
    r.Empresa = Texto(c, "psi_empresa");
    r.Cliente = Texto(c, "psi_cod_cliente");
    r.Razao = Texto(c, "psi_razao");
    r.RazaoCompr = Texto(c, "psi_razao_compr");
    r.Endereco = Texto(c, "psi_endereco");
    r.Fone = Texto(c, "psi_fone");
    r.CNPJ = Texto(c, "psi_cnpj");
    r.CNPJCompr = Texto(c, "psi_cnpj_compr");
    r.OrgaoEmi = Texto(c, "psi_orgao_emi");
    r.NomeMedico = Texto(c, "psi_nome_medico");
    r.CRMMedico = Texto(c, "psi_crm_medico");
    r.Conselho = Byte(c, "psi_conselho");
    r.UsoMedicamento = BytePadrao(c, "psi_uso_medicamento");
    r.Nota = Inteiro(c, "psi_nota");
    r.Qtde = Inteiro(c, contado ? "psi_qtde_count" : "psi_qtde");
    r.Sinal = Byte(c, "psi_sinal");
    r.Vend = Inteiro(c, "psi_vend");
    r.Receita = Texto(c, "psi_receita");
    r.Prescrita = Inteiro(c, contado ? "psi_prescrita_count" : "psi_prescrita");
    r.BaseOper = GetBaseOper_By_NumTipo(Inteiro(c, "psi_base_oper"));
    r.TipoNota = Inteiro(c, "psi_tipo_nota");
    r.SerieNota = Texto(c, "psi_serie_nota");
    leOrgao(Texto(c, "psi_expedidor_orgao"), r.CodExpedidorOrgao, r.ExpedidorOrgao);
    leOrgao(Texto(c, "psi_expedidor_orgao_compr"), r.CodExpedidorOrgaoCompr, r.ExpedidorOrgaoCompr);
    r.ExpedidorUF = Texto(c, "psi_expedidor_uf");
    r.ExpedidorUFCompr = Texto(c, "psi_expedidor_uf_compr");
    r.Lote = Texto(c, "psi_lote");
    r.DtVencLote = Texto(c, "psi_dt_venc_lote");
    r.DtReceita = Texto(c, "psi_dt_receita");
    r.Situacao = BytePadrao(c, "psi_situacao");
    r.MotivoPerda = Get_MotivoPerda_ByNum(Inteiro(c, "psi_motivo_perda"));
    r.Farmaceutico = Inteiro(c, "psi_farmaceutico");
    r.RespLiberacao = InteiroPadrao(c, "psi_resp_liberacao", 0);
    r.DtLiberacao = dataLeniente(c, "psi_dt_liberacao");
    r.DtLcto = dataLeniente(c, "psi_dt_lcto");
    r.Cidade = InteiroPadrao(c, "psi_cidade", 0);
    r.Bairro = InteiroPadrao(c, "psi_bairro", 0);
    r.Numero = Texto(c, "psi_numero");
    r.Inscricao = Texto(c, "psi_inscricao");
    r.Observacao = TextoLongo(c, "psi_observacao");
    r.NasctoPaciente = dataLeniente(c, "psi_nascto_paciente");
    r.SexoPaciente = BytePadrao(c, "psi_sexo_paciente");
    r.RegMS = Texto(c, "psi_reg_ms").trimmed();
    r.UsoProlongado = Texto(c, "psi_uso_prolongado") == u"1";
    if (temRecebimento_) r.DtRecebimento = dataLeniente(c, "psi_dt_recebimento");
    r.DtMovimentacao = dataLeniente(c, "psi_dt_movimentacao");
    if (!r.DtMovimentacao.isValid()) r.DtMovimentacao = r.DtEmissao;
    r.Inconsistencia = Texto(c, "psi_inconsistencia") == u"1";
    r.CID = Texto(c, "psi_cid");
    r.SeqItemNota = InteiroPadrao(c, "psi_seq_item_nota", 0);
    r.FabricacaoLote = Texto(c, "psi_dt_fabricacao_lote");
    if (!comJoins) return;
    try {
        r.NomeVendedor = Texto(c, "ven_nome");
        r.ConselhoVendedor = Texto(c, "ven_conselho_numero") + u'/' + Texto(c, "ven_uf_conselho");
        const QDate tdp = dataLeniente(c, "tdp_dt_ultimo_balanco");
        const QDate lst = dataLeniente(c, "lst_dt_ultimo_balanco");
        r.UltimoBalanco = dataTexto(std::max(tdp, lst));
    } catch (const std::exception&) {
        r.NomeVendedor.clear();
        r.ConselhoVendedor.clear();
        r.UltimoBalanco.clear();
    }
    r.DtEnvio = DateUtil::dataHoraDeTexto(Texto(c, "trm_dt_envio"));
    r.StatusEnvio = InteiroPadrao(c, "trm_status", -1);
}

bool TClass_Psicotropico::isSPCapital(const QString& filial) {
    const QString codigo =
        filial.trimmed().isEmpty() ? numero(ParametrosHost::FilialLogada()) : filial.trimmed();
    TClass_Filial f(Canal());
    QString status;
    f.Consultar(codigo, status);
    if (!status.isEmpty()) return false;
    TReg_SCFEMP emp;
    f.Get_Registro(emp);
    if (emp.Estado.trimmed().toUpper() == u"SP" &&
        Remove_Acentos(emp.Cidade).trimmed().toUpper() == u"SAO PAULO")
        return true;
    TClass_Cidade cidade(Canal());
    cidade.Consultar(numero(emp.Cod_Cidade), false, status);
    if (!status.isEmpty()) return false;
    TReg_CARCID cid;
    cidade.Get_Registro(cid);
    return cid.IBGE == 3550308;
}

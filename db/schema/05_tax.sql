-- Tax rules, tax calculation and invoice tax records: the per-item tax entries.
--
-- One row per item and kind of tax. The key of every table is the item key (branch, note family,
-- type, number, series, sequence, participant); the writers upsert on it. Numeric columns that the
-- readers convert strictly are NOT NULL with a default of 0.

-- CFOP and situation codes of an item (CST or CSOSN as its number: 0 for "00").
create table lctcfop (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_cfop_lcto smallint not null default 0,
  lct_origem_mercadoria smallint not null default 0,
  lct_cst_csosn smallint not null default 0,
  lct_cst_pis smallint not null default 0,
  lct_cst_cofins smallint not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- PIS and COFINS of an item; the legal-basis code lives in vdainf2, cprinf2 or trninf2.
create table lctpc (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_base_pis decimal(15,4) not null default 0,
  lct_perc_pis decimal(15,4) not null default 0,
  lct_valor_pis decimal(15,4) not null default 0,
  lct_base_cofins decimal(15,4) not null default 0,
  lct_perc_cofins decimal(15,4) not null default 0,
  lct_valor_cofins decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS of an item.
create table lcticms (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_tipo_icms tinyint unsigned not null default 1,
  lct_modalidade_bc tinyint unsigned not null default 0,
  lct_perc_reducao_bc decimal(15,4) not null default 0,
  lct_valor_bc decimal(15,4) not null default 0,
  lct_perc decimal(15,4) not null default 0,
  lct_valor_operacao decimal(15,4) not null default 0,
  lct_perc_diferimento decimal(15,4) not null default 0,
  lct_valor_diferido decimal(15,4) not null default 0,
  lct_valor_icms decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- Poverty fund (FCP) of an item.
create table lctfcp (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc decimal(15,4) not null default 0,
  lct_perc_fcp decimal(15,4) not null default 0,
  lct_valor_fcp decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS-ST of an item.
create table lcticmsst (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_tipo_icms_st tinyint unsigned not null default 0,
  lct_modalidade_bc_st tinyint unsigned not null default 0,
  lct_mva_st decimal(15,4) not null default 0,
  lct_pmc_st decimal(15,4) not null default 0,
  lct_perc_reducao_bc decimal(15,4) not null default 0,
  lct_base_icms_st decimal(15,4) not null default 0,
  lct_perc_icms_st decimal(15,4) not null default 0,
  lct_valor_icms_st decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- FCP on the ICMS-ST of an item.
create table lctfcpst (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc_st decimal(15,4) not null default 0,
  lct_perc_fcp_st decimal(15,4) not null default 0,
  lct_valor_fcp_st decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS-ST withheld earlier in the chain.
create table lcticmsstret (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc_st_ret decimal(15,4) not null default 0,
  lct_perc_icms_st_ret decimal(15,4) not null default 0,
  lct_valor_icms_st_ret decimal(15,4) not null default 0,
  lct_valor_icms_substituto decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- FCP-ST withheld earlier in the chain.
create table lctfcpstret (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc_st_ret decimal(15,4) not null default 0,
  lct_perc_fcp_st_ret decimal(15,4) not null default 0,
  lct_valor_fcp_st_ret decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS relief.
create table lctdesoneracao (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_desoneracao decimal(15,4) not null default 0,
  lct_codigo_motivo tinyint unsigned not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS-ST relief.
create table lctdesoneracaost (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_desoneracao decimal(15,4) not null default 0,
  lct_codigo_motivo tinyint unsigned not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- Service tax (ISSQN) of an item.
create table lctiss (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_base_iss decimal(15,4) not null default 0,
  lct_deducao_bc_iss decimal(15,4) not null default 0,
  lct_perc_iss decimal(15,4) not null default 0,
  lct_valor_issqn decimal(15,4) not null default 0,
  lct_municipio_incidencia int not null default 0,
  lct_cnae int not null default 0,
  lct_servico_11603 varchar(255) not null default '',
  lct_codigo_municipio varchar(255) not null default '',
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS adjustments of the fiscal books; the system writes operator 13.
create table lctajusteicms (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_operador tinyint unsigned not null,
  lct_cod_mensagem bigint not null default 0,
  lct_desc_complementar varchar(255) not null default '',
  lct_cod_ajuste varchar(255) not null default '',
  lct_desc_complementar_ajuste varchar(255) not null default '',
  lct_aliq_icms decimal(15,4) not null default 0,
  lct_base_icms decimal(15,4) not null default 0,
  lct_valor_icms decimal(15,4) not null default 0,
  lct_valor_outros decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante, lct_operador)
) engine=InnoDB default charset=latin1;

-- Effective ICMS.
create table lcticmsefetivo (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_base decimal(15,4) not null default 0,
  lct_aliquota decimal(15,4) not null default 0,
  lct_valor decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS exemption.
create table lcticmsisencao (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_tipo_icms tinyint unsigned not null default 1,
  lct_modalidade_bc tinyint unsigned not null default 0,
  lct_valor_bc decimal(15,4) not null default 0,
  lct_perc_icms decimal(15,4) not null default 0,
  lct_valor_icms decimal(15,4) not null default 0,
  lct_perc_isencao_parcial decimal(15,4) not null default 0,
  lct_regra_isencao_parcial int not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- FCP deferral.
create table lctfcpdiferimento (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_operacao decimal(15,4) not null default 0,
  lct_perc_diferimento decimal(15,4) not null default 0,
  lct_valor_diferido decimal(15,4) not null default 0,
  lct_valor_efetivo decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- The item as the issuer's NF-e describes it.
create table nfelctterceiros (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_codigo_prod_forn varchar(255) not null default '',
  lct_nome_produto varchar(120) not null default '',
  lct_ean_forn varchar(255) not null default '',
  lct_cfop smallint not null default 0,
  lct_ncm int not null default 0,
  lct_ex smallint not null default 0,
  lct_cest varchar(10) not null default '',
  lct_origem_mercadoria smallint not null default 0,
  lct_qtde decimal(15,4) not null default 0,
  lct_valor_unitario decimal(21,10) not null default 0,
  lct_valor_total_bruto decimal(15,4) not null default 0,
  lct_valor_desconto decimal(15,4) not null default 0,
  lct_indicador_total smallint not null default 0,
  lct_valor_frete decimal(15,4) not null default 0,
  lct_valor_seguro decimal(15,4) not null default 0,
  lct_valor_despesa decimal(15,4) not null default 0,
  lct_numero_pedido varchar(255) not null default '',
  lct_numero_item_pedido int not null default 0,
  lct_producao_relevante char(1) not null default '0',
  lct_cnpj_fabricante varchar(255) not null default '',
  lct_codigo_beneficio varchar(255) not null default '',
  lct_info_adicional text not null,
  lct_unidade_com varchar(255) not null default '',
  lct_ean_trib varchar(255) not null default '',
  lct_unidade_trib varchar(255) not null default '',
  lct_qtde_trib decimal(15,4) not null default 0,
  lct_vlr_unitario_trib decimal(21,10) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS credit passed on by a Simples Nacional supplier; the participant column is lct_cod_forn.
create table estlctcredsimples (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_cod_forn bigint not null,
  lct_aliq_cred_simples decimal(15,4) not null default 0,
  lct_vlr_cred_simples decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cod_forn)
) engine=InnoDB default charset=latin1;

-- Freight, insurance and expenses of an item of a transfer note.
create table if not exists estlct4t (
  lct_fg smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_vlr_frete decimal(15,4) not null default 0,
  lct_vlr_seguro decimal(15,4) not null default 0,
  lct_vlr_despesa decimal(15,4) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Interstate sharing of an item's ICMS (sale-side notes only).
create table if not exists partilhaicmsitens (
  lct_fg smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_uf_destino char(2) not null default '',
  lct_perc_partilha_uf_destino decimal(15,4) not null default 0,
  lct_aliq_icms_uf_destino decimal(15,4) not null default 0,
  lct_vlr_partilha_icms_uf_origem decimal(15,4) not null default 0,
  lct_vlr_partilha_icms_uf_destino decimal(15,4) not null default 0,
  lct_aliq_fundo_pobreza decimal(15,4) not null default 0,
  lct_vlr_fundo_pobreza decimal(15,4) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- State tax rules: one row per state and regime (0 normal, 1 Simples Nacional). The readers take
-- the first row of a state and regime, so the key is not unique; columns may be null (the readers
-- apply their defaults).
create table parregrauf (
  pruf_id int not null auto_increment,
  pruf_uf char(2) not null,
  pruf_enquadramento int not null default 0,
  pruf_destacar_trib_devolucao int null,
  pruf_destacar_trib_5929 int null,
  pruf_destacar_trib_5104 int null,
  pruf_destacar_icms_desonerado int null,
  pruf_icms_ret_ant int null,
  pruf_difal int null,
  pruf_destacar_fcp int null,
  pruf_cod_beneficio varchar(10) null,
  pruf_converter_cst_transf int null,
  pruf_isencao_parcial int null,
  pruf_destacar_trib_devolucao_fora int null,
  primary key (pruf_id),
  key ix_parregrauf_uf (pruf_uf, pruf_enquadramento)
) engine=InnoDB default charset=latin1;

-- The chain's ICMS taxation codes. CST and CSOSN hold the index 0 to 20 of the common list;
-- icm_situacao 0 is active, 1 inactive.
create table paricm1 (
  icm_codigo int not null,
  icm_descricao varchar(60) not null default '',
  icm_tributacao tinyint not null default 0,
  icm_aliquotafcp decimal(15,4) not null default 0,
  icm_aliquotaparcial decimal(15,4) not null default 0,
  icm_aliquota decimal(15,4) not null default 0,
  icm_reducao decimal(15,4) not null default 0,
  icm_opcao_reduzir tinyint not null default 0,
  icm_mensagem varchar(255) not null default '',
  icm_origem_mercadoria tinyint not null default 0,
  icm_cst tinyint not null default 0,
  icm_csosn tinyint not null default 11,
  icm_abrev_descricao varchar(20) not null default '',
  icm_aliq_iss decimal(15,4) not null default 0,
  icm_situacao tinyint not null default 0,
  primary key (icm_codigo)
) engine=InnoDB default charset=latin1;

-- Freight taxation per note type: icm_lanca_imposto 2 means freight items carry no tax.
create table paricm5 (
  icm_tipo_nota int not null,
  icm_lanca_imposto int not null default 1,
  primary key (icm_tipo_nota)
) engine=InnoDB default charset=latin1;

-- PIS/COFINS taxation of a product from a start date on.
create table tribprodutopiscofins (
  trib_cod_produto int not null,
  trib_ini_vigencia date not null,
  trib_tipo_tributacao tinyint not null default 7,
  trib_cod_sped int not null default 0,
  trib_perc_pis_lucroreal decimal(9,4) not null default 0,
  trib_perc_cofins_lucroreal decimal(9,4) not null default 0,
  trib_perc_pis_presumido decimal(9,4) not null default 0,
  trib_perc_cofins_presumido decimal(9,4) not null default 0,
  trib_data_alteracao datetime null,
  trib_usuario varchar(30) not null default '',
  primary key (trib_cod_produto, trib_ini_vigencia)
) engine=InnoDB default charset=latin1;

-- Taxation of a product per destination state and branch (trib_fg 0 is the chain-wide row).
create table tribproduto (
  trib_cod_produto int not null,
  trib_uf_destino char(2) not null default '',
  trib_fg int not null default 0,
  trib_aliq_icms decimal(9,4) not null default 0,
  trib_fundo_probreza decimal(9,4) not null default 0,
  trib_tipo_tributacao tinyint not null default 0,
  trib_pmc decimal(15,4) not null default 0,
  trib_mva decimal(9,4) not null default 0,
  trib_perc_red_bc_icms_st decimal(9,4) not null default 0,
  trib_cod_beneficio varchar(10) not null default '',
  trib_aliq_icms_desonerado decimal(9,4) not null default 0,
  trib_fundo_probreza_desonerado decimal(9,4) not null default 0,
  trib_aliq_iss decimal(9,4) not null default 0,
  trib_aliq_ecf decimal(9,4) not null default 0,
  trib_perc_red_bc_icms decimal(9,4) not null default 0,
  trib_iss_natureza int null,
  trib_iss_atividade varchar(10) not null default '',
  trib_iss_cnae varchar(10) not null default '',
  trib_iss_cod_mun varchar(10) not null default '',
  trib_alteracao_usuario varchar(30) not null default '',
  trib_alteracao datetime null,
  trib_perc_icms_isencao_parcial decimal(9,4) not null default 0,
  primary key (trib_cod_produto, trib_uf_destino, trib_fg),
  key ix_tribproduto_tipo (trib_cod_produto, trib_uf_destino, trib_tipo_tributacao)
) engine=InnoDB default charset=latin1;

-- ICMS-ST withheld on the last purchase of a product at a branch, per unit.
create table tribprodutoretido (
  trib_cod_produto int not null,
  trib_fg int not null,
  trib_bc_icms_ret decimal(15,4) not null default 0,
  trib_vlr_icms_ret decimal(15,4) not null default 0,
  trib_vlr_icms_subst decimal(15,4) not null default 0,
  trib_bc_fcp_ret decimal(15,4) not null default 0,
  trib_vlr_fcp_ret decimal(15,4) not null default 0,
  primary key (trib_cod_produto, trib_fg)
) engine=InnoDB default charset=latin1;

-- NCM codes (4, 6 or 8 digits, or a whole NCM) of the medicine group of the NF-e.
create table ncmregms (
  ncm_codigo varchar(10) not null,
  primary key (ncm_codigo)
) engine=InnoDB default charset=latin1;

-- States that demand lot, expiry and registry of the medicine group per document kind ("99" all).
create table ncmregmsuf (
  ncm_uf char(2) not null,
  ncm_nfe int not null default 0,
  ncm_nfce int not null default 0,
  ncm_sat_mfe int not null default 0,
  ncm_cupom_fiscal int not null default 0,
  primary key (ncm_uf)
) engine=InnoDB default charset=latin1;

-- Alternative taxation: overrides of a product's taxation. icm_tributacao_origem 0 general row,
-- 1 row by ICMS rate, 2 row of one product; icm_origemmercadoria 1 national, 2 imported, -1/null any.
create table paricm3 (
  icm_id int not null auto_increment,
  icm_fg_origem int not null,
  icm_uf_origem char(2) not null,
  icm_uf_destino char(2) not null,
  icm_tipo_contribuinte int not null default 0,
  icm_cfop int not null,
  icm_tipo_cfop int not null,
  icm_origemmercadoria int null,
  icm_tributacao_origem int not null default 0,
  icm_codigo_produto int null,
  icm_aliquota decimal(9,4) not null default 0,
  icm_codigo_trib_novo int not null,
  icm_tipotributacao tinyint not null default 0,
  icm_aliq_icms decimal(9,4) not null default 0,
  icm_fundo_pobreza decimal(9,4) not null default 0,
  icm_perc_red_bc_icms decimal(9,4) not null default 0,
  icm_deferimento_icms decimal(9,4) not null default 0,
  icm_cod_beneficio varchar(10) not null default '',
  icm_icms_desonerado decimal(9,4) not null default 0,
  icm_fcp_desonerado decimal(9,4) not null default 0,
  icm_perc_icms_isencao_parcial decimal(9,4) not null default 0,
  primary key (icm_id),
  key ix_paricm3_filtro (icm_fg_origem, icm_uf_origem, icm_uf_destino, icm_tipo_contribuinte, icm_cfop,
                         icm_tipo_cfop, icm_tributacao_origem)
) engine=InnoDB default charset=latin1;

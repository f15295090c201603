-- Sellers and collaborators, banks and bank accounts, neighbourhoods and regions, countries: the
-- master data behind the code fields and the standard lookups.

create table carven (
  ven_cod_vend int not null,
  ven_nome varchar(60) not null default '',
  ven_cidade varchar(60) not null default '',
  ven_ender varchar(60) not null default '',
  ven_bairro varchar(40) not null default '',
  ven_cep varchar(10) not null default '',
  ven_cpf varchar(14) not null default '',
  ven_rg varchar(20) not null default '',
  ven_telefone varchar(20) not null default '',
  ven_dt_nascto varchar(10) not null default '',
  ven_senha varchar(40) not null default '',
  ven_user_fcia_popular varchar(40) not null default '',
  ven_pass_fcia_popular varchar(40) not null default '',
  ven_numero varchar(10) not null default '',
  ven_matricula varchar(20) not null default '',
  ven_conselho_numero varchar(20) not null default '',
  ven_uf_conselho char(2) not null default '',
  ven_operacoes_autorizado varchar(255) not null default '',
  ven_celular varchar(20) not null default '',
  ven_dt_admisao varchar(10) not null default '',
  ven_complemento varchar(40) not null default '',
  ven_fg_pertence varchar(10) not null default '',
  ven_observacao text,
  ven_tipo_comissao int not null default 0,
  ven_situacao int not null default 0,
  ven_opcao_reducao_comissao int not null default 0,
  ven_expira_senha tinyint not null default 0,
  ven_autorizar_por int not null default 0,
  ven_fg_registro int not null default 0,
  ven_vlr_alcada decimal(15,4) not null default 0,
  ven_cod_bairro varchar(10) not null default '',
  ven_autorizado_cobrir_ofertas char(1) not null default '0',
  ven_autorizado_liberar_alcada char(1) not null default '0',
  ven_exigir_troca_senha char(1) not null default '0',
  ven_dt_alteracao datetime null,
  ven_dt_expiracao datetime null,
  ven_tipo varchar(20) not null default '0',
  primary key (ven_cod_vend),
  key carven_nome (ven_nome)
) engine=InnoDB default charset=latin1;

-- Branches a collaborator serves besides the one he belongs to.
create table vinccarvenfg (
  vinc_colaborador int not null,
  vinc_filial int not null,
  primary key (vinc_colaborador, vinc_filial)
) engine=InnoDB default charset=latin1;

create table scfger (
  ger_fg int not null,
  ger_gerente_atual int not null default 0,
  ger_farmaceutico_atual int not null default 0,
  primary key (ger_fg)
) engine=InnoDB default charset=latin1;

create table scbcad (
  cad_banco int not null,
  cad_nome varchar(60) not null default '',
  cad_situacao int not null default 0,
  primary key (cad_banco)
) engine=InnoDB default charset=latin1;

create table scbcta (
  cta_fg int not null,
  cta_conta varchar(20) not null,
  cta_banco int not null,
  cta_gerente varchar(40) not null default '',
  cta_endereco varchar(60) not null default '',
  cta_agencia varchar(10) not null default '',
  cta_agenciadigito varchar(2) not null default '',
  cta_nome varchar(60) not null default '',
  cta_bairro varchar(40) not null default '',
  cta_telefone varchar(20) not null default '',
  cta_cel_gerente varchar(20) not null default '',
  cta_data_abertura varchar(10) not null default '',
  cta_data_vcto_limite varchar(10) not null default '',
  cta_conta_complementar varchar(20) not null default '',
  cta_cidade int not null default 0,
  cta_limite decimal(15,4) not null default 0,
  cta_saldo_inic decimal(15,4) not null default 0,
  cta_situacao tinyint not null default 0,
  cta_seq_deb_aut int not null default 0,
  cta_fg_proprietaria int not null default 0,
  cta_fg_pertence varchar(10) not null default '',
  cta_transporte_valores char(1) not null default '0',
  primary key (cta_fg, cta_conta, cta_banco)
) engine=InnoDB default charset=latin1;

create table cadbai (
  bai_codigo int not null,
  bai_cidade int not null,
  bai_nome varchar(60) not null default '',
  bai_perc_vda decimal(15,4) not null default 0,
  bai_perc_trn decimal(15,4) not null default 0,
  bai_perc_rec decimal(15,4) not null default 0,
  bai_com_fix_vda decimal(15,4) not null default 0,
  bai_com_fix_trn decimal(15,4) not null default 0,
  bai_com_fix_rec decimal(15,4) not null default 0,
  BAI_TX_ENTR_VDA decimal(15,4) not null default 0,
  BAI_TX_ENTR_TRN decimal(15,4) not null default 0,
  BAI_SITUACAO int not null default 0,
  bai_regiao int not null default 0,
  primary key (bai_codigo, bai_cidade)
) engine=InnoDB default charset=latin1;

create table carcidreg (
  reg_codigo int not null,
  reg_cidade int not null,
  reg_regiao varchar(60) not null default '',
  reg_situacao int not null default 0,
  primary key (reg_codigo, reg_cidade)
) engine=InnoDB default charset=latin1;

create table cadpais (
  pais_codigo int not null,
  pais_nome varchar(60) not null default '',
  pais_abv varchar(10) not null default '',
  primary key (pais_codigo)
) engine=InnoDB default charset=latin1;

-- Option rows of the suite's programs: one per program and sequence (BEJ418 keeps one per
-- collaborator, with its operator and password).
create table parcfg (
  cfg_programa varchar(20) not null,
  cfg_sequencia int not null,
  cfg_opcao text,
  cfg_operador varchar(40) not null default '',
  cfg_senha varchar(40) not null default '',
  primary key (cfg_programa, cfg_sequencia)
) engine=InnoDB default charset=latin1;

-- The same per branch.
create table parcfg1 (
  cfg_fg int not null,
  cfg_programa varchar(20) not null,
  cfg_sequencia int not null,
  cfg_opcao text,
  primary key (cfg_fg, cfg_programa, cfg_sequencia)
) engine=InnoDB default charset=latin1;

-- Card-partner configuration of a collaborator.
create table xaviercfg (
  cfg_colaborador int not null,
  cfg_usuario varchar(40) not null default '',
  primary key (cfg_colaborador)
) engine=InnoDB default charset=latin1;

-- Commission of a collaborator by product type, with its reduction rule (five bands of 12 digits).
create table cartpv (
  tpv_cod_vend int not null,
  tpv_tipo_produto decimal(10,2) not null,
  tpv_regra_reducao varchar(60) not null default '',
  primary key (tpv_cod_vend, tpv_tipo_produto)
) engine=InnoDB default charset=latin1;

-- Payment modalities of a branch.
create table parcmp (
  cmp_fg int not null,
  cmp_mod_pgto int not null,
  cmp_descricao varchar(40) not null default '',
  cmp_tipo_modalidade int not null default 0,
  cmp_perc_desc decimal(15,4) not null default 0,
  cmp_prazo_pre_datado int not null default 0,
  cmp_pri_dt_base_prazo char(1) not null default '0',
  cmp_seg_dt_base_prazo char(1) not null default '0',
  cmp_ter_dt_base_prazo char(1) not null default '0',
  cmp_qua_dt_base_prazo char(1) not null default '0',
  cmp_qui_dt_base_prazo char(1) not null default '0',
  cmp_sex_dt_base_prazo char(1) not null default '0',
  cmp_set_dt_base_prazo char(1) not null default '0',
  cmp_oit_dt_base_prazo char(1) not null default '0',
  cmp_non_dt_base_prazo char(1) not null default '0',
  cmp_pri_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_seg_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_ter_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_qua_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_qui_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_sex_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_set_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_oit_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_non_jr_dt_base_prazo decimal(15,4) not null default 0,
  cmp_grupo1 varchar(10) not null default '',
  cmp_grupo2 varchar(10) not null default '',
  cmp_conta1 varchar(10) not null default '',
  cmp_conta2 varchar(10) not null default '',
  cmp_tipo_docto1 varchar(10) not null default '',
  cmp_tipo_docto2 varchar(10) not null default '',
  cmp_bloq_fidelidade char(1) not null default '0',
  cmp_tef_homologado varchar(20) not null default '',
  cmp_pbm_homologado varchar(10) not null default '',
  cmp_tef_debcred int not null default 0,
  cmp_aceitar_entrada char(1) not null default '0',
  cmp_opcao_bandeiras varchar(255) not null default '',
  cmp_opcao_wallets varchar(255) not null default '',
  cmp_opcao_base_entrada varchar(40) not null default '',
  cmp_considerar_descto int not null default 0,
  cmp_emitir_cupom_adicional int not null default 0,
  cmp_opcao_base_entrada_modalidade varchar(40) not null default '',
  cmp_cheque_consultar_tef char(1) not null default '0',
  cmp_sugerir_data_bom_venda char(1) not null default '0',
  cmp_perc_desc_max_comsenha decimal(15,4) not null default 0,
  cmp_perc_desc_max_coberturaferta decimal(15,4) not null default 0,
  cmp_situacao int not null default 0,
  cmp_vlr_minimo_parcela decimal(15,4) not null default 0,
  cmp_tecnologia_pagamento tinyint not null default 0,
  cmp_totalizador_qr_ecf varchar(10) not null default '',
  cmp_ecom_usar_pixboleto char(1) not null default '0',
  cmp_ecom_grupo varchar(10) not null default '',
  cmp_ecom_conta varchar(10) not null default '',
  cmp_ecom_tipo_docto varchar(10) not null default '',
  primary key (cmp_fg, cmp_mod_pgto)
) engine=InnoDB default charset=latin1;

-- Products linked to a main product; a row whose two codes are equal names the main product.
create table estlig (
  lig_codigo int not null,
  lig_principal int not null,
  primary key (lig_codigo, lig_principal),
  key estlig_principal (lig_principal)
) engine=InnoDB default charset=latin1;
